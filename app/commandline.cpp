// SPDX-License-Identifier: MIT
#include "app/commandline.h"

#include "app/version.h"
#include "mixer/colortext.h"

#include <QString>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tintavo {

namespace {

// The toolkit's options the program passes on: those that take the next word as their value, and
// those that stand alone.
constexpr std::array<std::string_view, 13> kToolkitOptionsWithValue
    = {"-display", "-platform", "-platformtheme", "-platformpluginpath", "-plugin", "-style", "-stylesheet", "-session",
        "-name", "-title", "-geometry", "-qwindowgeometry", "-qwindowtitle"};
// Words in this list are skipped alone; for the list above the parser also skips the word that
// follows.
constexpr std::array<std::string_view, 4> kToolkitOptionsAlone = {"-reverse", "-widgetcount", "-nograb", "-dograb"};

// Compares whole words, so "-style=x" matches no entry and ends as an unknown option.
bool isOneOf(std::string_view word, const auto &list)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Shown in the one-line complaint: a word of any length and any bytes stays one short line.
std::string shown(std::string_view word)
{
    // The 40 counts bytes; substr stops at the end of a shorter word, which is then kept whole.
    std::string text(word.substr(0, 40));
    for (char &c : text) {
        // Without the cast, a signed char would make every byte from 0x80 up negative, and the
        // bytes of UTF-8 letters would turn into "?" as well.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return text;
}

// The options that take a value, as "--name VALUE" or "--name=VALUE".
enum class ValueOption { None, ExportPalette, ImportPalette, Format, Color };

// Tells the option from its name alone; the value is cut out by parseCommandLine.
ValueOption valueOptionOf(std::string_view word)
{
    // With no "=", find gives npos and substr takes the whole word: "--format" and "--format=hex"
    // both give "--format".
    const std::string_view name = word.substr(0, word.find('='));
    if (name == "--export-palette")
        return ValueOption::ExportPalette;
    if (name == "--import-palette")
        return ValueOption::ImportPalette;
    if (name == "--format")
        return ValueOption::Format;
    if (name == "--color")
        return ValueOption::Color;
    return ValueOption::None;
}

// The options that stand alone, and refuse a value given with "=".
bool takesNoValue(std::string_view name)
{
    // Asked only about the part before "=": the bare words have been matched by earlier branches
    // of the parser.
    return name == "--help" || name == "--version" || name == "--pick" || name == "--print";
}

// Why a colour text is no colour, for the line on standard error.
const char *colorTextProblem(ColorTextError error)
{
    // None leaves the switch and gives the empty text at the end, so the result is never null.
    switch (error) {
    case ColorTextError::None:
        break;
    case ColorTextError::Empty:
        return "the text is empty";
    case ColorTextError::UnknownName:
        return "no colour has that name";
    case ColorTextError::UnknownFunction:
        return "no colour function has that name";
    case ColorTextError::UnknownColorSpace:
        return "color() knows no such colour space";
    case ColorTextError::BadHexDigits:
        return "\"#\" takes 3, 4, 6 or 8 hexadecimal digits";
    case ColorTextError::ComponentCount:
        return "too few or too many components";
    case ColorTextError::BadComponent:
        return "a component cannot be read";
    case ColorTextError::OutOfRange:
        return "a number lies outside 0 to 255";
    case ColorTextError::NotAColor:
        return "no colour text begins like this";
    }
    return "";
}

// Builds a new CommandLine, so whatever was parsed before the refusal (a pick, a notice) does not
// reach the caller. The action set here ends the program with status 1, where refused() leads to
// 2.
CommandLine refusedValue(std::string problem)
{
    CommandLine line;
    line.action = CommandLine::Action::RefuseValue;
    line.problem = std::move(problem);
    return line;
}

// For words or combinations that are wrong in themselves, as opposed to a value that cannot be
// used; only these point the user to --help.
CommandLine refused(std::string problem)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.problem = std::move(problem) + " (tintavo --help lists the options)";
    return line;
}

} // namespace

// Works in two stages: the loop collects the words, then the combinations are checked once all are
// known, so the order of options does not matter. The first refusal returns at once and outranks
// help: "--help --bogus" is refused. A repeated value option keeps its last value.
CommandLine parseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine line;
    bool help = false;
    bool version = false;
    std::optional<std::string> formatName;
    std::optional<std::string> colorText;
    std::vector<std::string_view> ignored;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // A view into `arguments`, which outlives the call's work, so `ignored` can hold such
        // views without copying.
        const std::string_view word = arguments[i];
        // Only words starting with "--" are split at "=": a plain "a=b" stays whole and ends among
        // the ignored words.
        const size_t equals = word.starts_with("--") ? word.find('=') : std::string_view::npos;
        if (word == "--help" || word == "-h") {
            help = true;
        } else if (word == "--version" || word == "-v") {
            version = true;
        } else if (word == "--pick") {
            line.pick = true;
        } else if (word == "--print") {
            line.print = true;
        } else if (const ValueOption option = valueOptionOf(word); option != ValueOption::None) {
            const std::string_view name = word.substr(0, equals);
            std::optional<std::string> value;
            // The first "=" splits, so "--color=a=b" gives "a=b", and "--color=" gives an empty
            // value, not a missing one. Without "=", the next word is taken whatever it looks
            // like, and ++i keeps the loop from reading it again as an option.
            if (equals != std::string_view::npos)
                value = std::string(word.substr(equals + 1));
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            switch (option) {
            case ValueOption::ExportPalette:
            case ValueOption::ImportPalette:
                // An empty name is refused along with a missing one, because an empty path in
                // CommandLine means that the option was not given.
                if (!value || value->empty())
                    return refused("option " + shown(name) + " needs a file name");
                (option == ValueOption::ExportPalette ? line.exportPalette : line.importPalette) = *value;
                break;
            case ValueOption::Format:
                if (!value)
                    return refused("option --format needs a notation's name");
                // Kept as text for now: the name is looked up only after the combinations have
                // been checked.
                formatName = value;
                break;
            case ValueOption::Color:
                if (!value)
                    return refused("option --color needs a colour text");
                colorText = value;
                break;
            // Ruled out by the condition of this branch; listed so that the switch names each
            // enumerator.
            case ValueOption::None:
                break;
            }
        } else if (isOneOf(word, kToolkitOptionsWithValue)) {
            if (i + 1 == arguments.size())
                return refused("option " + shown(word) + " needs a value");
            // Steps over the toolkit's value, so that "-title --pick" starts no pick.
            ++i;
        } else if (isOneOf(word, kToolkitOptionsAlone)) {
            // for the toolkit
        } else if (equals != std::string_view::npos && takesNoValue(word.substr(0, equals))) {
            return refused("option " + shown(word.substr(0, equals)) + " takes no value");
        } else if (word.starts_with("-")) {
            // Reached by a lone "-" too, and by unknown words with a value, such as "--bogus=1".
            return refused("unknown option " + shown(word));
        } else {
            ignored.push_back(word);
        }
    }
    if (!ignored.empty()) {
        // A few are named; a launcher may pass a long list.
        constexpr size_t kNamed = 3;
        line.notice = ignored.size() == 1
            ? "ignored an argument that is no option:"
            : "ignored " + std::to_string(ignored.size()) + " arguments that are no options:";
        // With five ignored words the notice gives the count 5, names the first three and ends in
        // "...".
        for (size_t i = 0; i < std::min(ignored.size(), kNamed); ++i)
            line.notice += " \"" + shown(ignored[i]) + "\"";
        if (ignored.size() > kNamed)
            line.notice += " ...";
    }
    const bool palette = !line.exportPalette.empty() || !line.importPalette.empty();
    if (!line.exportPalette.empty() && !line.importPalette.empty())
        return refused("--export-palette and --import-palette go one at a time");
    // From here on `print` implies `pick`, which the later checks rely on.
    if (line.print && !line.pick)
        return refused("--print goes with --pick");
    if (formatName && !line.print)
        return refused("--format goes with --pick --print");
    if (palette && line.print)
        return refused("--pick --print and the palette options go one at a time");
    // Needs no test of `print`, since that has been refused without `pick` above.
    if (colorText && (line.pick || palette))
        return refused("--color goes without --pick, --export-palette and --import-palette");
    if (formatName) {
        // Looked up after the combination checks, so a --format in the wrong place is refused with
        // status 2 even when its name is unknown as well.
        const std::optional<Notation> format = notationNamed(*formatName);
        if (!format)
            return refusedValue("--format \"" + shown(*formatName) + "\": no notation of that name; the names are "
                + notationNameList());
        line.format = *format;
    }
    if (colorText) {
        // The bytes are read as UTF-8, with the length passed along rather than found from a
        // terminator.
        const ColorTextReading reading
            = readColorText(QString::fromUtf8(colorText->data(), qsizetype(colorText->size())));
        if (!reading.ok())
            return refusedValue("--color \"" + shown(*colorText) + "\": " + colorTextProblem(reading.error));
        line.color = reading.channels;
        // A colour that had to be adjusted is still accepted; the loss is only reported, in one
        // line that covers either change or both.
        if (reading.alphaDropped || reading.gamutMapped) {
            line.colorNotice = "--color: ";
            line.colorNotice += reading.alphaDropped && reading.gamutMapped
                ? "its alpha was dropped and the colour brought into sRGB"
                : reading.alphaDropped ? "its alpha was dropped"
                                       : "the colour lay outside sRGB and was brought in";
        }
    }
    // Help first: it is what a user who asks for both wants to read.
    if (help)
        line.action = CommandLine::Action::ShowHelp;
    else if (version)
        line.action = CommandLine::Action::ShowVersion;
    // The action is still Run here unless help or version was asked for.
    return line;
}

// Puts the notation names, built from kNotationNames, into the middle of the fixed text, so a new
// row in that table appears in the help by itself.
std::string commandLineHelp()
{
    // The names under the option, wrapped at the help's width.
    std::string names;
    // Index in `names` where the current line's text begins; names.size() - lineStart is that
    // line's length so far.
    size_t lineStart = 0;
    for (const NotationName &row : kNotationNames) {
        // The last row is recognised by its notation and gets no comma.
        const std::string word = std::string(row.name) + (row.notation == kNotationNames.back().notation ? "" : ",");
        // The 1 stands for the space before the word: after 60 characters a word of 9 still fits
        // at 70, one of 10 wraps. A line still empty takes its word whatever the length, so no
        // blank line arises.
        if (names.size() > lineStart && names.size() - lineStart + 1 + word.size() > 70) {
            // The indent matches the column of the option descriptions below.
            names += "\n                 ";
            // Set after the indent has been added, so the indent does not count towards the 70.
            lineStart = names.size();
        } else if (names.size() > lineStart) {
            names += ' ';
        }
        names += word;
    }
    return "Usage: tintavo [--pick [--print [--format NAME]]] [--color TEXT]\n"
           "               [--export-palette FILE | --import-palette FILE]\n"
           "Mix a colour, pick one from the screen and copy its code.\n"
           "\n"
           "  --pick         pick a colour from the screen: the next click adopts the pixel under\n"
           "                 the pointer and copies its code; Esc or another button cancels.\n"
           "                 A copy that runs already does the pick.\n"
           "  --print        with --pick: show only the pick, print the code of the pixel clicked\n"
           "                 on standard output and exit 0, or exit 1 when cancelled; the mixer\n"
           "                 and its settings are left alone, a copy that runs too\n"
           "  --format NAME  with --pick --print: the notation printed (hex when not given):\n"
           "                 "
        + names
        + "\n"
          "  --color TEXT   start with the colour TEXT (any text a paste reads: #3A6EA5,\n"
          "                 rgb(58 110 165), steelblue, ...), or set it in the copy that runs;\n"
          "                 a text that is no colour is refused with exit status 1\n"
          "  --export-palette FILE\n"
          "                 write the sixteen custom colours and the history to FILE and exit;\n"
          "                 its name's ending chooses the format: .gpl (GIMP), .ase (Adobe\n"
          "                 swatch exchange), .css (custom properties) or .json\n"
          "  --import-palette FILE\n"
          "                 read the colours of FILE (.gpl, .ase, .css or .json) into the\n"
          "                 custom colours, from the first, and exit; a file refused changes\n"
          "                 nothing\n"
          "  -h, --help     show this help and exit\n"
          "  -v, --version  show the version and exit\n";
}

// Carries its own line end, as the caller prints it with fputs, which adds none.
std::string versionLine()
{
    return std::string("tintavo ") + kVersion + "\n";
}

} // namespace tintavo
