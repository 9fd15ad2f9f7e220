// SPDX-License-Identifier: MIT
#include "app/commandline.h"

#include "app/version.h"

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
constexpr std::array<std::string_view, 4> kToolkitOptionsAlone = {"-reverse", "-widgetcount", "-nograb", "-dograb"};

bool isOneOf(std::string_view word, const auto &list)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Shown in the one-line complaint: a word of any length and any bytes stays one short line.
std::string shown(std::string_view word)
{
    std::string text(word.substr(0, 40));
    for (char &c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return text;
}

// The field an --export-palette or --import-palette word (with or without "=FILE") fills; null
// for any other word.
std::string *paletteFileOption(CommandLine &line, std::string_view word)
{
    const std::string_view name = word.substr(0, word.find('='));
    if (name == "--export-palette")
        return &line.exportPalette;
    if (name == "--import-palette")
        return &line.importPalette;
    return nullptr;
}

CommandLine refused(std::string problem)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.problem = std::move(problem) + " (tintavo --help lists the options)";
    return line;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine line;
    bool help = false;
    bool version = false;
    std::vector<std::string_view> ignored;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (word == "--help" || word == "-h") {
            help = true;
        } else if (word == "--version" || word == "-v") {
            version = true;
        } else if (word == "--pick") {
            line.pick = true;
        } else if (std::string *file = paletteFileOption(line, word)) {
            // "--export-palette FILE" or "--export-palette=FILE".
            const size_t equals = word.find('=');
            if (equals != std::string_view::npos) {
                *file = std::string(word.substr(equals + 1));
            } else if (i + 1 < arguments.size()) {
                *file = arguments[++i];
            }
            if (file->empty())
                return refused("option " + shown(word.substr(0, equals)) + " needs a file name");
        } else if (isOneOf(word, kToolkitOptionsWithValue)) {
            if (i + 1 == arguments.size())
                return refused("option " + shown(word) + " needs a value");
            ++i;
        } else if (isOneOf(word, kToolkitOptionsAlone)) {
            // for the toolkit
        } else if (const size_t equals = word.find('='); word.starts_with("--") && equals != std::string_view::npos
                   && (word.substr(0, equals) == "--help" || word.substr(0, equals) == "--version"
                       || word.substr(0, equals) == "--pick")) {
            return refused("option " + shown(word.substr(0, equals)) + " takes no value");
        } else if (word.starts_with("-")) {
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
        for (size_t i = 0; i < std::min(ignored.size(), kNamed); ++i)
            line.notice += " \"" + shown(ignored[i]) + "\"";
        if (ignored.size() > kNamed)
            line.notice += " ...";
    }
    if (!line.exportPalette.empty() && !line.importPalette.empty())
        return refused("--export-palette and --import-palette go one at a time");
    // Help first: it is what a user who asks for both wants to read.
    if (help)
        line.action = CommandLine::Action::ShowHelp;
    else if (version)
        line.action = CommandLine::Action::ShowVersion;
    return line;
}

std::string commandLineHelp()
{
    return "Usage: tintavo [--pick] [--export-palette FILE | --import-palette FILE]\n"
           "Mix a colour, pick one from the screen and copy its code.\n"
           "\n"
           "  --pick         pick a colour from the screen: the next click adopts the pixel under\n"
           "                 the pointer and copies its code; Esc or another button cancels.\n"
           "                 A copy that runs already does the pick.\n"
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

std::string versionLine()
{
    return std::string("tintavo ") + kVersion + "\n";
}

} // namespace tintavo
