<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>tintavo::ChartWindow</name>
    <message>
        <source>HTML色名順</source>
        <translation>HTML names</translation>
    </message>
    <message>
        <source>RGB明るさ順</source>
        <translation>RGB brightness</translation>
    </message>
    <message>
        <source>HSB色相順</source>
        <translation>HSB hue</translation>
    </message>
    <message>
        <source>色の名前順に表示</source>
        <translation>Sorted by colour name</translation>
    </message>
    <message>
        <source>HSV順に表示</source>
        <translation>Sorted by HSV</translation>
    </message>
    <message>
        <source>HSVを元に見た目も加えた順に表示</source>
        <translation>Sorted by HSV, weighted by how the colours look</translation>
    </message>
    <message>
        <source>HTML Color （クリックで色を設定、テキストをドラッグしてコピーも可）</source>
        <translation>HTML Color (click to use a colour, drag its text to copy it)</translation>
    </message>
    <message>
        <source>216色</source>
        <translation>216 web</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ドラッグで色名取得可</source>
        <translation>Drag to take the colour&apos;s name</translation>
    </message>
    <message>
        <source>140色</source>
        <translation>140 HTML</translation>
    </message>
</context>
<context>
    <name>tintavo::HelpWindow</name>
    <message>
        <source>固定色選択画面を表示します。</source>
        <translation>Shows the chart of named and web colours.</translation>
    </message>
    <message>
        <source>作成中の色コードです。</source>
        <translation>The code of the colour you are mixing.</translation>
    </message>
    <message>
        <source>RGB各色を16ずつ加減します。</source>
        <translation>Raises or lowers red, green and blue by 16.</translation>
    </message>
    <message>
        <source>作成した色を背景色としてテスト表示します。</source>
        <translation>Shows sample texts on the colour you mixed.</translation>
    </message>
    <message>
        <source>システムの色ダイアログを表示します。</source>
        <translation>Opens the system&apos;s colour dialog.</translation>
    </message>
    <message>
        <source>画面の最上位に表示されるようになります。</source>
        <translation>Keeps the window above all others.</translation>
    </message>
    <message>
        <source>クリップボードに出力する形式を指定します</source>
        <translation>Chooses how the colour is written to the clipboard</translation>
    </message>
    <message>
        <source>色ダイアログで保存された色です。クリックで選択、右クリックで現在の色を記憶します。</source>
        <translation>Colours kept in the colour dialog. Click one to use it, right-click to keep the current colour in it.</translation>
    </message>
    <message>
        <source>この画面を表示します。</source>
        <translation>Shows this window.</translation>
    </message>
    <message>
        <source>RGB各色の割合を変更します。</source>
        <translation>Changes the amounts of red, green and blue.</translation>
    </message>
    <message>
        <source>ここからドラッグを開始すると、色パレットや画面から色を抽出することができます。</source>
        <translation>Start a drag here to take a colour from the palette or the screen.</translation>
    </message>
    <message>
        <source>現在作成中の色です。右クリックすると色ダイアログを開きます。。</source>
        <translation>The colour you are mixing. Right-click to open the colour dialog.</translation>
    </message>
    <message>
        <source>Tintavo - Help</source>
        <translation>Tintavo - Help</translation>
    </message>
    <message>
        <source>下図の各パーツにカーソルを合わせるとツールチップで説明文が表示されます。</source>
        <translation>Rest the pointer on a part of the picture below to see what it does.</translation>
    </message>
    <message>
        <source>peek中に表示される色パレットです。</source>
        <translation>The palette shown while you peek.</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>CLOSE</translation>
    </message>
    <message>
        <source>色表ボタン</source>
        <translation>Colour chart button</translation>
    </message>
    <message>
        <source>色コード</source>
        <translation>Colour code</translation>
    </message>
    <message>
        <source>16ずつ加減するボタン</source>
        <translation>Step buttons, 16 at a time</translation>
    </message>
    <message>
        <source>テスト表示ボタン</source>
        <translation>Preview button</translation>
    </message>
    <message>
        <source>色ダイアログボタン</source>
        <translation>Colour dialog button</translation>
    </message>
    <message>
        <source>TOP</source>
        <translation>TOP</translation>
    </message>
    <message>
        <source>出力形式</source>
        <translation>Output format</translation>
    </message>
    <message>
        <source>カスタム色</source>
        <translation>Custom colours</translation>
    </message>
    <message>
        <source>ヘルプボタン</source>
        <translation>Help button</translation>
    </message>
    <message>
        <source>RGBのバー</source>
        <translation>RGB bars</translation>
    </message>
    <message>
        <source>peek</source>
        <translation>peek</translation>
    </message>
    <message>
        <source>現在の色</source>
        <translation>Current colour</translation>
    </message>
    <message>
        <source>色パレット</source>
        <translation>Colour palette</translation>
    </message>
</context>
<context>
    <name>tintavo::HistoryWindow</name>
    <message>
        <source>履歴 （クリックで色を設定、右クリックでカスタム色に保存）</source>
        <translation>History (click to set the colour, right-click to store it in a custom colour)</translation>
    </message>
    <message>
        <source>パレット...</source>
        <translation>Palette...</translation>
    </message>
    <message>
        <source>カスタム色と履歴を書き出す、またはファイルからカスタム色に読み込む</source>
        <translation>Export the custom colours and the history, or import a file into the custom colours</translation>
    </message>
</context>
<context>
    <name>tintavo::MixerWindow</name>
    <message>
        <source>ドラッグで赤の値(0-255)</source>
        <translation>Drag for the red value (0-255)</translation>
    </message>
    <message>
        <source>ドラッグで緑の値(0-255)</source>
        <translation>Drag for the green value (0-255)</translation>
    </message>
    <message>
        <source>ドラッグで青の値(0-255)</source>
        <translation>Drag for the blue value (0-255)</translation>
    </message>
    <message>
        <source>ドラッグで画面の色を取得(画像を開いてから使用)</source>
        <translation>Drag to take a colour from the screen (open the picture first)</translation>
    </message>
    <message>
        <source>全体を１６アップ</source>
        <translation>All up by 16</translation>
    </message>
    <message>
        <source>全体を１６ダウン</source>
        <translation>All down by 16</translation>
    </message>
    <message>
        <source>クリックで選択、右クリックで設定</source>
        <translation>Click to use, right-click to set</translation>
    </message>
    <message>
        <source>クリックでクリップボードに格納、右クリックで色ダイアログ表示</source>
        <translation>Click to copy to the clipboard, right-click for the colour dialog</translation>
    </message>
    <message>
        <source>HTML色・web色を表示</source>
        <translation>Show HTML and web colours</translation>
    </message>
    <message>
        <source>現在色でのテスト表示</source>
        <translation>Preview the current colour</translation>
    </message>
    <message>
        <source>色ダイアログを表示</source>
        <translation>Show the colour dialog</translation>
    </message>
    <message>
        <source>画面の説明・バージョン情報表示</source>
        <translation>Help and version</translation>
    </message>
    <message>
        <source>TOP</source>
        <translation>TOP</translation>
    </message>
    <message>
        <source>指定すると画面を最上位に描画</source>
        <translation>Keep the window on top</translation>
    </message>
    <message>
        <source>出力形式を指定</source>
        <translation>Choose the clipboard format</translation>
    </message>
    <message>
        <source>赤 %1</source>
        <translation>Red %1</translation>
    </message>
    <message>
        <source>緑 %1</source>
        <translation>Green %1</translation>
    </message>
    <message>
        <source>青 %1</source>
        <translation>Blue %1</translation>
    </message>
    <message>
        <source>←→で1、PageUp/PageDownで16、Home/Endで0/255</source>
        <translation>Left/Right: 1, Page Up/Down: 16, Home/End: 0 or 255</translation>
    </message>
    <message>
        <source>カスタム色 %1, %2</source>
        <translation>Custom colour %1, %2</translation>
    </message>
    <message>
        <source>Enterで選択、Shift+Enterで現在の色を記憶</source>
        <translation>Enter: use it, Shift+Enter: keep the current colour here</translation>
    </message>
    <message>
        <source>peek: 画面から色を取得</source>
        <translation>Peek: take a colour from the screen</translation>
    </message>
    <message>
        <source>Spaceで開始、矢印キーで移動、Enterで決定、Escで取り消し</source>
        <translation>Space: start, arrows: move, Enter: take, Esc: cancel</translation>
    </message>
    <message>
        <source>現在の色 %1: クリックでコピー</source>
        <translation>Current colour %1: click to copy</translation>
    </message>
    <message>
        <source>Ctrl+Cでもコピー、右クリックで色ダイアログ</source>
        <translation>Ctrl+C also copies; right-click opens the colour dialog</translation>
    </message>
    <message>
        <source>出力形式</source>
        <translation>Output format</translation>
    </message>
    <message>
        <source>近似色名: %1</source>
        <translation>Nearest named colour: %1</translation>
    </message>
    <message>
        <source>Wayland では、ウィンドウを最上位に保つことができません。設定は次の X のセッションのために残ります。</source>
        <translation>On Wayland a window cannot be kept above the others. The choice is kept for the next X session.</translation>
    </message>
    <message>
        <source>このウィンドウマネージャーは、ウィンドウを最上位に保てません(_NET_WM_STATE_ABOVE がありません)。設定はそのまま残ります。</source>
        <translation>This window manager cannot keep a window above the others (it has no _NET_WM_STATE_ABOVE). The choice is kept as it is.</translation>
    </message>
    <message>
        <source>、Ctrl+矢印キーで50ピクセル、Homeで開始位置へ</source>
        <translation>, Ctrl+arrows: 50 pixels, Home: back to the start</translation>
    </message>
    <message>
        <source>GIMP パレット (*.gpl)</source>
        <translation>GIMP palette (*.gpl)</translation>
    </message>
    <message>
        <source>Adobe スウォッチ交換ファイル (*.ase)</source>
        <translation>Adobe swatch exchange (*.ase)</translation>
    </message>
    <message>
        <source>CSS カスタムプロパティ (*.css)</source>
        <translation>CSS custom properties (*.css)</translation>
    </message>
    <message>
        <source>JSON (*.json)</source>
        <translation>JSON (*.json)</translation>
    </message>
    <message>
        <source>カスタム色と履歴を書き出す...</source>
        <translation>Export the custom colours and the history...</translation>
    </message>
    <message>
        <source>パレットを書き出す</source>
        <translation>Export palette</translation>
    </message>
    <message>
        <source>パレット</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>ファイルからカスタム色に読み込む...</source>
        <translation>Import a file into the custom colours...</translation>
    </message>
    <message>
        <source>パレット (*.gpl *.ase *.css *.json)</source>
        <translation>Palettes (*.gpl *.ase *.css *.json)</translation>
    </message>
    <message>
        <source>カスタム色に読み込む</source>
        <translation>Import into the custom colours</translation>
    </message>
    <message>
        <source>履歴を開く</source>
        <translation>Open the history</translation>
    </message>
    <message>
        <source>色のテキストがありません（色はそのまま）</source>
        <translation>No colour text: nothing was changed</translation>
    </message>
    <message>
        <source>その名前の色はありません（色はそのまま）</source>
        <translation>No colour has that name: nothing was changed</translation>
    </message>
    <message>
        <source>知らない色の関数です（色はそのまま）</source>
        <translation>Unknown colour function: nothing was changed</translation>
    </message>
    <message>
        <source>知らない色空間です（色はそのまま）</source>
        <translation>Unknown colour space: nothing was changed</translation>
    </message>
    <message>
        <source>16進の桁が合いません（色はそのまま）</source>
        <translation>Wrong number of hexadecimal digits: nothing was changed</translation>
    </message>
    <message>
        <source>成分の数が合いません（色はそのまま）</source>
        <translation>Wrong number of components: nothing was changed</translation>
    </message>
    <message>
        <source>読めない成分があります（色はそのまま）</source>
        <translation>A component cannot be read: nothing was changed</translation>
    </message>
    <message>
        <source>0から255の外の値があります（色はそのまま）</source>
        <translation>A value is outside 0 to 255: nothing was changed</translation>
    </message>
    <message>
        <source>色のテキストではありません（色はそのまま）</source>
        <translation>Not a colour: nothing was changed</translation>
    </message>
    <message>
        <source>透明度を捨て、sRGBの外の色を収めました</source>
        <translation>Alpha dropped; outside sRGB, brought in by gamut mapping</translation>
    </message>
    <message>
        <source>透明度を捨てました</source>
        <translation>Alpha dropped: the colour is taken opaque</translation>
    </message>
    <message>
        <source>sRGBの外の色をsRGBに収めました</source>
        <translation>Outside sRGB: brought in by gamut mapping</translation>
    </message>
    <message>
        <source>カスタム色 %1 に保存</source>
        <translation>Store in custom colour %1</translation>
    </message>
    <message>
        <source>自作の形式を編集...</source>
        <translation>Edit the custom notation...</translation>
    </message>
    <message>
        <source>F2で自作の形式を編集</source>
        <translation>F2 edits the custom notation</translation>
    </message>
    <message>
        <source>自作の形式 %1</source>
        <translation>Custom notation %1</translation>
    </message>
    <message>
        <source>自作の形式: 右クリックかF2で編集</source>
        <translation>Custom notation: right-click or F2 to edit</translation>
    </message>
    <message>
        <source>ドラッグで%1の値(0-%2)</source>
        <translation>Drag for the %1 value (0-%2)</translation>
    </message>
    <message>
        <source>%1 %2度</source>
        <translation>%1 %2 degrees</translation>
    </message>
    <message>
        <source>%1 %2パーセント</source>
        <translation>%1 %2 percent</translation>
    </message>
    <message>
        <source>←→で%1、PageUp/PageDownで%2、Home/Endで0/%3</source>
        <translation>Left/Right: %1, Page Up/Down: %2, Home/End: 0 or %3</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>青</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>色相</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>彩度</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>明度</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>輝度</source>
        <translation>Lightness</translation>
    </message>
    <message>
        <source>明るさ</source>
        <translation>Lightness</translation>
    </message>
    <message>
        <source>クロマ</source>
        <translation>Chroma</translation>
    </message>
    <message>
        <source>右クリックかAlt+Mでモデルを選択(RGB、HSV、HSL、OKLCH)</source>
        <translation>Right click or Alt+M: the model (RGB, HSV, HSL, OKLCH)</translation>
    </message>
    <message>
        <source>色のコード %1: Enterで編集</source>
        <translation>Colour code %1: Enter to edit</translation>
    </message>
    <message>
        <source>色のテキストを入力してEnterで適用、Escで取り消し</source>
        <translation>Type a colour text, Enter: apply, Esc: cancel</translation>
    </message>
</context>
<context>
    <name>tintavo::NearestNamed</name>
    <message>
        <source>一致</source>
        <translation>exact</translation>
    </message>
</context>
<context>
    <name>tintavo::Notation</name>
    <message>
        <source>rrr,ggg,bbb(10進)</source>
        <translation>rrr,ggg,bbb</translation>
    </message>
    <message>
        <source>RR,GG,BB(16進)</source>
        <translation>RR,GG,BB hex</translation>
    </message>
</context>
<context>
    <name>tintavo::NotationDialog</name>
    <message>
        <source>自作の形式</source>
        <translation>Custom notation</translation>
    </message>
    <message>
        <source>コピーする文字列の書式(&amp;T):</source>
        <translation>&amp;Template of the copied text:</translation>
    </message>
    <message>
        <source>{r} {g} {b}: 0〜255&#x3000;{RR} {GG} {BB}: 16進(大文字)&#x3000;{rr} {gg} {bb}: 16進(小文字)
{h} {s} {l}: HSL&#x3000;{sv} {v}: HSV&#x3000;{L} {C} {H}: OKLCH&#x3000;{{ }}: 括弧そのもの</source>
        <translation>{r} {g} {b}: 0 to 255   {RR} {GG} {BB}: hex, upper case   {rr} {gg} {bb}: hex, lower case
{h} {s} {l}: HSL   {sv} {v}: HSV   {L} {C} {H}: OKLCH   {{ }}: a brace</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>この色では: %1</source>
        <translation>With this colour: %1</translation>
    </message>
    <message>
        <source>書式が空です</source>
        <translation>The template is empty</translation>
    </message>
    <message>
        <source>書式が長すぎます(%1文字まで)</source>
        <translation>The template is too long (%1 characters at most)</translation>
    </message>
    <message>
        <source>改行などの制御文字は使えません</source>
        <translation>Line breaks and other control characters cannot be used</translation>
    </message>
</context>
<context>
    <name>tintavo::PaletteFile</name>
    <message>
        <source>%1 はパレットのファイルではありません（名前が .gpl、.ase、.css、.json のどれでも終わりません）</source>
        <translation>%1 is no palette file: its name ends in none of .gpl, .ase, .css and .json</translation>
    </message>
    <message>
        <source>%1 に書き込めません: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>ファイルに色がありません</source>
        <translation>the file holds no colour</translation>
    </message>
    <message>
        <source>%1 バイトより大きく、パレットには大きすぎます</source>
        <translation>the file is larger than %1 bytes, too large for a palette</translation>
    </message>
    <message>
        <source>GIMP パレットではありません（1行目が &quot;GIMP Palette&quot; ではありません）</source>
        <translation>no GIMP palette: the first line is not &quot;GIMP Palette&quot;</translation>
    </message>
    <message>
        <source>%1 行目が色ではありません（0から255の数が3つ要ります）</source>
        <translation>line %1 is no colour: three numbers from 0 to 255 were expected</translation>
    </message>
    <message>
        <source>スウォッチ交換ファイルではありません（&quot;ASEF&quot; で始まりません）</source>
        <translation>no swatch exchange file: it does not start with &quot;ASEF&quot;</translation>
    </message>
    <message>
        <source>スウォッチ交換ファイルの版 %1.%2 は読めません（読めるのは版 1 です）</source>
        <translation>swatch exchange version %1.%2 is not read; version 1 is</translation>
    </message>
    <message>
        <source>スウォッチ交換ファイルが %1 バイト目で壊れています</source>
        <translation>the swatch file is damaged at byte %1</translation>
    </message>
    <message>
        <source>%1 バイト目のスウォッチは %2 モデルです（読めるのは RGB と Gray だけです）</source>
        <translation>the swatch at byte %1 is in the %2 model; only RGB and Gray are read</translation>
    </message>
    <message>
        <source>スタイルシートにカスタムプロパティ（--name: #rrggbb;）がありません</source>
        <translation>the style sheet has no custom properties (--name: #rrggbb;)</translation>
    </message>
    <message>
        <source>JSON ではありません（%2 バイト目: %1）</source>
        <translation>no JSON: %1 at byte %2</translation>
    </message>
    <message>
        <source>JSON が色のリストでも、&quot;cells&quot; のリストを持つオブジェクトでもありません</source>
        <translation>the JSON is neither a list of colours nor an object with a &quot;cells&quot; list</translation>
    </message>
    <message>
        <source>JSON のリストの %1 番目が &quot;#rrggbb&quot; の色ではありません</source>
        <translation>item %1 of the JSON list is no &quot;#rrggbb&quot; colour</translation>
    </message>
    <message>
        <source>%1 を読めません: %2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 は読み込めません: %2</source>
        <translation>%1 is refused: %2</translation>
    </message>
    <message>
        <source>%1 をカスタム色に読み込みましたが、設定ファイルに書き込めず、保存していません</source>
        <translation>%1 is read into the cells, but they are not stored: the settings file cannot be written</translation>
    </message>
</context>
<context>
    <name>tintavo::PickSession</name>
    <message>
        <source>クリックしてから、取得する画面の点をクリック</source>
        <translation>Click, then click the pixel to pick</translation>
    </message>
    <message>
        <source>デスクトップの色の取得が失敗しました。</source>
        <translation>The desktop&apos;s colour picker failed.</translation>
    </message>
    <message>
        <source>デスクトップの色の取得が、色なしで終わりました(Esc、または grim か slurp の失敗)。</source>
        <translation>The desktop&apos;s colour picker ended without a colour (Esc, or grim or slurp failed).</translation>
    </message>
    <message>
        <source>wlroots のデスクトップでは grim と slurp が必要です。見つからないもの: %1</source>
        <translation>On a wlroots desktop it needs grim and slurp; not found: %1</translation>
    </message>
    <message>
        <source>このデスクトップには色を取得するポータルがありません。</source>
        <translation>This desktop has no portal that picks colours.</translation>
    </message>
    <message>
        <source>xdg-desktop-portal と、デスクトップに合うバックエンド(GNOME: -gnome、KDE: -kde、wlroots: -wlr と -gtk)をインストールしてください。</source>
        <translation>Install xdg-desktop-portal and the backend for the desktop (GNOME: -gnome, KDE: -kde, wlroots: -wlr and -gtk).</translation>
    </message>
    <message>
        <source>コードの用意ができました。「copy」の色見本をクリックするか、Ctrl+C でコピーします。</source>
        <translation>The code is ready: click the swatch (&quot;copy&quot;) or press Ctrl+C to copy it.</translation>
    </message>
</context>
<context>
    <name>tintavo::PreviewWindow</name>
    <message>
        <source>ドラッグで広がります</source>
        <translation>Drag to enlarge</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>ダブルクリックで表示・非表示切り替え</source>
        <translation>Double-click to show or hide</translation>
    </message>
    <message>
        <source>黒</source>
        <translation>black</translation>
    </message>
    <message>
        <source>濃い灰色</source>
        <translation>dark grey</translation>
    </message>
    <message>
        <source>灰色</source>
        <translation>grey</translation>
    </message>
    <message>
        <source>銀色</source>
        <translation>silver</translation>
    </message>
    <message>
        <source>薄い灰色</source>
        <translation>light grey</translation>
    </message>
    <message>
        <source>白</source>
        <translation>white</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>red</translation>
    </message>
    <message>
        <source>ライム</source>
        <translation>lime</translation>
    </message>
    <message>
        <source>青</source>
        <translation>blue</translation>
    </message>
    <message>
        <source>マゼンタ</source>
        <translation>magenta</translation>
    </message>
    <message>
        <source>シアン</source>
        <translation>cyan</translation>
    </message>
    <message>
        <source>黄</source>
        <translation>yellow</translation>
    </message>
    <message>
        <source>栗色</source>
        <translation>maroon</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>green</translation>
    </message>
    <message>
        <source>紺</source>
        <translation>navy</translation>
    </message>
    <message>
        <source>紫</source>
        <translation>purple</translation>
    </message>
    <message>
        <source>青緑</source>
        <translation>teal</translation>
    </message>
    <message>
        <source>オリーブ</source>
        <translation>olive</translation>
    </message>
    <message>
        <source>%1の文字, %2</source>
        <translation>%1 text, %2</translation>
    </message>
</context>
</TS>
