// The twelve built-in keyboard layouts as data.
#include <vector>

#include "skin/keyboard_model.h"

namespace {

// One key: caption (UTF-8), width in units, code (0 = the caption's own
// character), Shift, Ctrl and Alt characters.
struct Tk {
    // Decoded with QString::fromUtf8; a "\n" splits a caption over two lines.
    const char* Caption;
    // Measured in units of 1/WidthCount of the keyboard width. The widths of each row add up to
    // WidthCount.
    double Width = 1;
    // Control keys set a KeyboardCode value here. With 0, BuildKeyboardLayout takes the caption's
    // first UTF-16 unit, so {"q"} gets code 'q'.
    uint16_t Code = 0;
    // 0 means the key has no other character on that page and shows its caption instead.
    uint8_t Shift = 0;
    uint8_t Ctrl = 0;
    uint8_t Alt = 0;
};

// The Keys list of each layout holds its keys row after row with no row markers. TmyKeyboardModel
// splits the rows again by adding up widths, so every row has to fill exactly WidthCount units.
struct TlayoutData {
    int Rows;
    int WidthCount;
    bool SetOptions;  // sticky Alt and Ctrl pages
    std::vector<Tk> Keys;
};

using namespace KeyboardCode;

// Accented letters of the Windows ANSI code page.
constexpr uint8_t Aacute = 0xC1, Atilde = 0xC3, Auml = 0xC4, Aring = 0xC5, AElig = 0xC6,
                  Eacute = 0xC9, Euml = 0xCB, Iacute = 0xCD, Iuml = 0xCF, Oacute = 0xD3, Otilde = 0xD5,
                  Ouml = 0xD6, Oslash = 0xD8, Uacute = 0xDA, Uuml = 0xDC;

// Page keys of the small layouts.
constexpr Tk AltPage{"ü, ß...", 1, Alt};
// CtrlPage and SymPage both switch the Ctrl page and differ only in caption. Both end in "...", so
// BuildKeyboardLayout gives them "ABC..." as AltCaption.
constexpr Tk CtrlPage{"123...", 1, Ctrl};
constexpr Tk SymPage{"!@#...", 1, Ctrl};
// Back and Space send their own code on every page.
constexpr Tk BackKey{"Back", 1, Back};
constexpr Tk SpaceKey{"Space", 1, Space};
// Two units wide, filling the spot that two one-unit keys would take in the row.
constexpr Tk Space2{"Space", 2, Space};
constexpr Tk ClearKey{"Clear", 1, Clear};

// Five rows of 14 units. For example, the fourth row is Shift (2) + ten one-unit keys + Shift (2).
// The letter keys carry no Shift character: their capitals come from GetDisplayCaption
// upper-casing a caption that equals its code.
const TlayoutData kStandard{5, 14, false, {
    {"`", 1, 0, '~'}, {"1", 1, 0, '!'}, {"2", 1, 0, '@'}, {"3", 1, 0, '#'}, {"4", 1, 0, '$'}, {"5", 1, 0, '%'},
    {"6", 1, 0, '^'}, {"7", 1, 0, '&'}, {"8", 1, 0, '*'}, {"9", 1, 0, '('}, {"0", 1, 0, ')'}, {"-", 1, 0, '_'},
    {"=", 1, 0, '+'}, BackKey,
    {"Tab", 1, Tab}, {"q"}, {"w"}, {"e"}, {"r"}, {"t"}, {"y"}, {"u"}, {"i"}, {"o"}, {"p"}, {"[", 1, 0, '{'},
    {"]", 1, 0, '}'}, {"\\", 1, 0, '|'},
    {"Caps\nLock", 1, Caps}, {"a"}, {"s"}, {"d"}, {"f"}, {"g"}, {"h"}, {"j"}, {"k"}, {"l"}, {";", 1, 0, ':'},
    {"'", 1, 0, '"'}, {"Enter", 2, Enter},
    {"Shift", 2, Shift}, {"z"}, {"x"}, {"c"}, {"v"}, {"b"}, {"n"}, {"m"}, {",", 1, 0, '<'}, {".", 1, 0, '>'},
    {"/", 1, 0, '?'}, {"Shift", 2, Shift},
    {"Ctrl", 2, Ctrl}, {"Alt", 2, Alt}, {"Space", 8, Space}, {"Clear", 2, Clear}}};

// Three rows of 12 units: Caps (2) + 10 letters; Shift + Alt + 9 letters + Back; Ctrl (2) + 7
// letters + Space2 + Clear. The letters' Ctrl characters form the numbers page. On the Ctrl page
// Clear shows '.' and sends it, because a one-character display becomes the key's code.
const TlayoutData kLayout1{3, 12, false, {
    {"Caps\nLock", 2, Caps}, {"q", 1, 0, 0, '!'}, {"w", 1, 0, 0, '@'}, {"e", 1, 0, 0, '#'}, {"r", 1, 0, 0, '$'},
    {"t", 1, 0, 0, '%'}, {"y", 1, 0, 0, '^'}, {"u", 1, 0, 0, '&'}, {"i", 1, 0, 0, '*'}, {"o", 1, 0, 0, '('},
    {"p", 1, 0, 0, ')'},
    {"Shift", 1, Shift}, {"Alt", 1, Alt}, {"a", 1, 0, 0, '1'}, {"s", 1, 0, 0, '2'}, {"d", 1, 0, 0, '3'},
    {"f", 1, 0, 0, '4'}, {"g", 1, 0, 0, '5'}, {"h", 1, 0, 0, '6'}, {"j", 1, 0, 0, '7'}, {"k", 1, 0, 0, '8'},
    {"l", 1, 0, 0, '9'}, BackKey,
    {"Numbers\n& Characters", 2, Ctrl}, {"z", 1, 0, 0, '-'}, {"x", 1, 0, 0, '='}, {"c", 1, 0, 0, '+'},
    {"v", 1, 0, 0, '?'}, {"b", 1, 0, 0, ';'}, {"n", 1, 0, 0, '\''}, {"m", 1, 0, 0, '"'}, Space2,
    {"Clear", 1, Clear, '>', '.'}}};

// An alphabetical grid five keys wide: 26 letters plus Space, Back and the two page keys make 30 =
// 6 x 5 units. SetOptions keeps a page on after a letter is typed.
const TlayoutData kLayout2{6, 5, true, {
    {"A", 1, 0, 0, '1'}, {"B", 1, 0, 0, '2'}, {"C", 1, 0, 0, '3'}, {"D", 1, 0, 0, '4'}, {"E", 1, 0, 0, '5'},
    {"F", 1, 0, 0, '6'}, {"G", 1, 0, 0, '7'}, {"H", 1, 0, 0, '8'}, {"I", 1, 0, 0, '9'}, {"J", 1, 0, 0, '0'},
    {"K", 1, 0, 0, '!'}, {"L", 1, 0, 0, '@'}, {"M", 1, 0, 0, '#'}, {"N", 1, 0, 0, '$'}, {"O", 1, 0, 0, '%'},
    {"P", 1, 0, 0, '^'}, {"Q", 1, 0, 0, '&'}, {"R", 1, 0, 0, '*'}, {"S", 1, 0, 0, '('}, {"T", 1, 0, 0, ')'},
    {"U", 1, 0, 0, '-'}, {"V", 1, 0, 0, '+'}, {"W", 1, 0, 0, '='}, {"X", 1, 0, 0, ','}, {"Y", 1, 0, 0, '.'},
    {"Z", 1, 0, 0, '?'}, SpaceKey, BackKey, AltPage, CtrlPage}};

// Shared by kLayout3 and kLayout4: 26 letters plus a two-unit space, 28 of their 32 units.
#define HM_KB_LETTER_PAGES                                                                                    \
    {"A", 1, 0, 0, '1'}, {"B", 1, 0, 0, '2'}, {"C", 1, 0, 0, '3'}, {"D", 1, 0, 0, '4'}, {"E", 1, 0, 0, '5'},  \
        {"F", 1, 0, 0, '6'}, {"G", 1, 0, 0, '7'}, {"H", 1, 0, 0, '8'}, {"I", 1, 0, 0, '9'},                   \
        {"J", 1, 0, 0, '0'}, {"K", 1, 0, 0, '!'}, {"L", 1, 0, 0, '@'}, {"M", 1, 0, 0, '#'},                   \
        {"N", 1, 0, 0, '$'}, {"O", 1, 0, 0, '%'}, {"P", 1, 0, 0, '^'}, {"Q", 1, 0, 0, '&'},                   \
        {"R", 1, 0, 0, '*'}, {"S", 1, 0, 0, '('}, {"T", 1, 0, 0, ')'}, {"U", 1, 0, 0, '-'},                   \
        {"V", 1, 0, 0, '+'}, {"W", 1, 0, 0, '='}, {"X", 1, 0, 0, ','}, {"Y", 1, 0, 0, '.'},                   \
        {"Z", 1, 0, 0, '?'}, Space2

// Eight rows of four: the letters first, then the two page keys, Back and Clear as the last row.
const TlayoutData kLayout3{8, 4, true, {HM_KB_LETTER_PAGES, AltPage, CtrlPage, BackKey, {"Clear", 1, Clear, '>'}}};
// The same keys as kLayout3, with the page, Back and Clear keys as the first row.
const TlayoutData kLayout4{8, 4, true, {AltPage, CtrlPage, BackKey, {"Clear", 1, Clear, '>'}, HM_KB_LETTER_PAGES}};
#undef HM_KB_LETTER_PAGES

// Rows of 14. The second row's nine letters are 10/9 units wide and fill ten units; Tenths makes
// their floating sum count as 100 tenths, so the row still closes after the Sym key. The sixth
// field puts the accented letters on the Alt page.
const TlayoutData kLayout5{3, 14, true, {
    {"Q", 1, 0, 0, '!', Auml}, {"W", 1, 0, 0, '@', Atilde}, {"E", 1, 0, 0, '#', Aacute}, {"R", 1, 0, 0, '$', Aring},
    {"T", 1, 0, 0, '%', AElig}, {"Y", 1, 0, 0, '^', Euml}, {"U", 1, 0, 0, '&', Eacute}, {"I", 1, 0, 0, '*', Iuml},
    {"O", 1, 0, 0, '(', Iacute}, {"P", 1, 0, 0, ')', Ouml}, {"7", 1, 0, 0, '-', Otilde}, {"8", 1, 0, 0, '+', Oacute},
    {"9", 1, 0, 0, '=', Oslash}, AltPage,
    {"A", 10.0 / 9, 0, 0, '{', Uuml}, {"S", 10.0 / 9, 0, 0, '}', Uacute}, {"D", 10.0 / 9, 0, 0, '|'},
    {"F", 10.0 / 9, 0, 0, '['}, {"G", 10.0 / 9, 0, 0, ']'}, {"H", 10.0 / 9, 0, 0, '\\'}, {"J", 10.0 / 9, 0, 0, ':'},
    {"K", 10.0 / 9, 0, 0, '"'}, {"L", 10.0 / 9, 0, 0, ';'}, {"4", 1, 0, 0, '\''}, {"5", 1, 0, 0, ','},
    {"6", 1, 0, 0, '.'}, SymPage,
    {"Z", 1, 0, 0, '{'}, {"X", 1, 0, 0, '}'}, {"C", 1, 0, 0, '|'}, {"V", 1, 0, 0, '['}, {"B", 1, 0, 0, ']'},
    {"N", 1, 0, 0, '\\'}, {"M", 1, 0, 0, ':'}, SpaceKey, BackKey, ClearKey, {"1", 1, 0, 0, '\''},
    {"2", 1, 0, 0, ','}, {"3", 1, 0, 0, '.'}, {"0", 1, 0, 0, '.'}}};

// Letters A to M, 13 units, shared by kLayout6 and kLayout7. Only A to E carry Alt characters.
#define HM_KB_AM_ROWS                                                                                           \
    {"A", 1, 0, 0, '!', Ouml}, {"B", 1, 0, 0, '@', Auml}, {"C", 1, 0, 0, '#', Aring}, {"D", 1, 0, 0, '$', Oslash}, \
        {"E", 1, 0, 0, '%', AElig}, {"F", 1, 0, 0, '^'}, {"G", 1, 0, 0, '&'}, {"H", 1, 0, 0, '*'},              \
        {"I", 1, 0, 0, '('}, {"J", 1, 0, 0, ')'}, {"K", 1, 0, 0, '-'}, {"L", 1, 0, 0, '+'}, {"M", 1, 0, 0, '='}

// Rows of 14: A–M + AltPage; N–Z + SymPage; ten digits + Space2 + Back + Clear. Digits 4 to 0 have
// no page characters and show themselves on every page.
const TlayoutData kLayout6{3, 14, true, {
    HM_KB_AM_ROWS, AltPage,
    {"N", 1, 0, 0, '{'}, {"O", 1, 0, 0, '}'}, {"P", 1, 0, 0, '|'}, {"Q", 1, 0, 0, '['}, {"R", 1, 0, 0, ']'},
    {"S", 1, 0, 0, '\\'}, {"T", 1, 0, 0, ':'}, {"U", 1, 0, 0, '"'}, {"V", 1, 0, 0, ';'}, {"W", 1, 0, 0, '\''},
    {"X", 1, 0, 0, ','}, {"Y", 1, 0, 0, '.'}, {"Z", 1, 0, 0, '/'}, SymPage,
    {"1", 1, 0, 0, '<'}, {"2", 1, 0, 0, '>'}, {"3", 1, 0, 0, '?'}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}, {"0"},
    Space2, BackKey, ClearKey}};

// Two rows of 16: A–M + Back + Clear + AltPage, then N–Z + Space2 + CtrlPage. The second row's
// Ctrl characters give the digits.
const TlayoutData kLayout7{2, 16, true, {
    HM_KB_AM_ROWS, BackKey, ClearKey, AltPage,
    {"N", 1, 0, 0, '1'}, {"O", 1, 0, 0, '2'}, {"P", 1, 0, 0, '3'}, {"Q", 1, 0, 0, '4'}, {"R", 1, 0, 0, '5'},
    {"S", 1, 0, 0, '6'}, {"T", 1, 0, 0, '7'}, {"U", 1, 0, 0, '8'}, {"V", 1, 0, 0, '9'}, {"W", 1, 0, 0, '0'},
    {"X", 1, 0, 0, ','}, {"Y", 1, 0, 0, '.'}, {"Z", 1, 0, 0, '?'}, Space2, CtrlPage}};
#undef HM_KB_AM_ROWS

// Four rows of 13 with no Caps, Ctrl or Alt key. Shift and Space are 1.5 units each, so the last
// row is 1.5 + 10 + 1.5 = 13.
const TlayoutData kLayout8{4, 13, false, {
    {"1", 1, 0, '!'}, {"2", 1, 0, '@'}, {"3", 1, 0, '#'}, {"4", 1, 0, '$'}, {"5", 1, 0, '%'}, {"6", 1, 0, '^'},
    {"7", 1, 0, '&'}, {"8", 1, 0, '*'}, {"9", 1, 0, '('}, {"0", 1, 0, ')'}, {"-", 1, 0, '_'}, {"=", 1, 0, '+'},
    BackKey,
    {"q"}, {"w"}, {"e"}, {"r"}, {"t"}, {"y"}, {"u"}, {"i"}, {"o"}, {"p"}, {"[", 1, 0, '{'}, {"]", 1, 0, '}'},
    {"\\", 1, 0, '|'},
    {"a"}, {"s"}, {"d"}, {"f"}, {"g"}, {"h"}, {"j"}, {"k"}, {"l"}, {";", 1, 0, ':'}, {"'", 1, 0, '"'},
    {"Clear", 2, Clear},
    {"Shift", 1.5, Shift}, {"z"}, {"x"}, {"c"}, {"v"}, {"b"}, {"n"}, {"m"}, {",", 1, 0, '<'}, {".", 1, 0, '>'},
    {"/", 1, 0, '?'}, {"Space", 1.5, Space}}};

// Rows of 13. The Shift key is captioned "123..." and brings up the letters' Shift characters:
// symbols on the top row and digits on the home row. Its code is Shift, not Alt or Ctrl, so it
// gets no AltCaption.
const TlayoutData kLayout9{3, 13, false, {
    {"Q", 1, 'q', '!'}, {"W", 1, 'w', '@'}, {"E", 1, 'e', '#'}, {"R", 1, 'r', '$'}, {"T", 1, 't', '%'},
    {"Y", 1, 'y', '%'}, {"U", 1, 'u', '^'}, {"I", 1, 'i', '&'}, {"O", 1, 'o', '*'}, {"P", 1, 'p', '('},
    {"[", 1, 0, ')'}, {"]", 1, 0, '_'}, BackKey,
    {"A", 1, 'a', '1'}, {"S", 1, 's', '2'}, {"D", 1, 'd', '3'}, {"F", 1, 'f', '4'}, {"G", 1, 'g', '5'},
    {"H", 1, 'h', '6'}, {"J", 1, 'j', '7'}, {"K", 1, 'k', '8'}, {"L", 1, 'l', '9'}, {";", 1, 0, '0'},
    {"'", 1, 0, '"'}, {"=", 1, 0, '+'}, ClearKey,
    {"123...", 1.5, Shift}, {"Z", 1, 'z'}, {"X", 1, 'x'}, {"C", 1, 'c'}, {"V", 1, 'v'}, {"B", 1, 'b'},
    {"N", 1, 'n'}, {"M", 1, 'm'}, {",", 1, 0, '<'}, {".", 1, 0, '>'}, {"/", 1, 0, '?'}, {"Space", 1.5, Space}}};

// Three rows of 15 units. L1 ends the first letter row, and L2 and L3 follow L on the second. Each
// UTF-8 caption decodes to one character, which becomes that key's code.
#define HM_KB_NORDIC(L1, L2, L3)                                                                                 \
    {{"Q", 1, 0, 0, '!'}, {"W", 1, 0, 0, '@'}, {"E", 1, 0, 0, '#'}, {"R", 1, 0, 0, '$'}, {"T", 1, 0, 0, '%'},   \
     {"Y", 1, 0, 0, '^'}, {"U", 1, 0, 0, '&'}, {"I", 1, 0, 0, '*'}, {"O", 1, 0, 0, '('}, {"P", 1, 0, 0, ')'},   \
     {L1, 1, 0, 0, ')'}, {"7", 1, 0, 0, '-'}, {"8", 1, 0, 0, '+'}, {"9", 1, 0, 0, '='}, AltPage,                 \
     {"A", 1, 0, 0, '{'}, {"S", 1, 0, 0, '}'}, {"D", 1, 0, 0, '|'}, {"F", 1, 0, 0, '['}, {"G", 1, 0, 0, ']'},   \
     {"H", 1, 0, 0, '\\'}, {"J", 1, 0, 0, ':'}, {"K", 1, 0, 0, '"'}, {"L", 1, 0, 0, ';'}, {L2, 1, 0, 0, ';'},   \
     {L3, 1, 0, 0, ';'}, {"4", 1, 0, 0, '\''}, {"5", 1, 0, 0, ','}, {"6", 1, 0, 0, '.'}, SymPage,               \
     {"Z", 1, 0, 0, '{'}, {"X", 1, 0, 0, '}'}, {"C", 1, 0, 0, '|'}, {"V", 1, 0, 0, '['}, {"B", 1, 0, 0, ']'},   \
     {"N", 1, 0, 0, '\\'}, {"M", 1, 0, 0, ':'}, SpaceKey, BackKey, {"Clear", 2, Clear}, {"1", 1, 0, 0, '\''},   \
     {"2", 1, 0, 0, ','}, {"3", 1, 0, 0, '.'}, {"0", 1, 0, 0, '.'}}

const TlayoutData kDanish{3, 15, true, HM_KB_NORDIC("Å", "Æ", "Ø")};
const TlayoutData kSwedish{3, 15, true, HM_KB_NORDIC("Å", "Ö", "Ä")};
#undef HM_KB_NORDIC

// Indexed by the Layout number that BuildKeyboardLayout receives, so the entry order decides which
// number picks which layout. The array is sized by kKeyboardLayoutCount, so a new layout needs an
// entry here as well.
const TlayoutData* const kLayouts[kKeyboardLayoutCount] = {&kStandard, &kLayout1, &kLayout2, &kLayout3,
                                                           &kLayout4,  &kLayout5, &kLayout6, &kLayout7,
                                                           &kLayout8,  &kLayout9, &kDanish,  &kSwedish};

}  // namespace

// Keys are appended to whatever Model.Keys already holds; SetKeyboardLayout clears that list
// before calling.
void BuildKeyboardLayout(TmyKeyboardModel& Model, int Layout) {
    // An out-of-range number falls back to mklStandard instead of reading past the array.
    if (Layout < 0 || Layout >= kKeyboardLayoutCount) Layout = mklStandard;
    const TlayoutData& data = *kLayouts[Layout];
    Model.Rows = data.Rows;
    Model.WidthCount = data.WidthCount;
    // Options are only added: a layout without SetOptions leaves the model's KeyboardStateOptions
    // as they were.
    if (data.SetOptions) Model.KeyboardStateOptions = mkkoAlt | mkkoCtrl;
    for (const Tk& k : data.Keys) {
        const QString caption = QString::fromUtf8(k.Caption);
        // Example: {"Tab", 1, Tab} keeps its Tab code, while {"q"} becomes 'q'. An empty caption
        // would give 0.
        const uint16_t code = k.Code ? k.Code : (caption.isEmpty() ? 0 : caption.at(0).unicode());
        // The constructor takes Alt before Ctrl, the reverse of the field order in Tk, so both are
        // named explicitly here.
        auto key = std::make_unique<TmyKeyboardKey>(caption, k.Width, code, k.Shift, k.Alt, k.Ctrl);
        // Page keys name the letters page while their page is on.
        if ((code == Alt || code == Ctrl) && caption.endsWith(QLatin1String("...")))
            key->AltCaption = QStringLiteral("ABC...");
        // Keys are stored in table order; the row breaks are worked out later from their widths.
        Model.AddKey(std::move(key));
    }
}
