/*
 * Checks the on-screen keyboard model in several areas. These are how each layout is built, what
 * each key shows and sends in each modifier state, and how tapping modifier keys changes the
 * state. They also cover how presses and releases handle action keys, and where keys are placed.
 * Press hooks OnKeyClick to record every code sent, in order, and taps a key by a mouse down and
 * up at its centre. Taps therefore work only after LayoutKeys has given keys their bounds, which
 * Laid does before returning the model.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "skin/keyboard_model.h"

namespace {

struct Press {
    TmyKeyboardModel& M;
    std::vector<uint16_t> Sent;
    explicit Press(TmyKeyboardModel& Model) : M(Model) {
        // The lambda captures this, so a Press must outlive every tap made through the model it
        // hooks.
        M.OnKeyClick = [this](uint16_t k) { Sent.push_back(k); };
    }
    // Taps the first key with this code.
    void Tap(uint16_t Code) {
        TmyKeyboardKey* k = M.FindKeyByCode(Code);
        // ASSERT_NE inside this void helper ends only the Tap call, not the test, when no key has
        // the code.
        ASSERT_NE(k, nullptr) << Code;
        M.MouseDown(k->Bounds.center());
        M.MouseUp(k->Bounds.center());
    }
};

TmyKeyboardModel Laid(int Layout, int Width = 1400, int Height = 500) {
    TmyKeyboardModel m;
    m.SetKeyboardLayout(Layout);
    m.LayoutKeys(Width, Height);
    return m;
}

}  // namespace

TEST(KeyboardLayouts, KeyCountsRowsAndRowSums) {
    struct Row { int Layout, Keys, Rows, WidthCount; bool Sticky; };
    // Each row gives a layout's key count, rows, row width in units and whether Alt and Ctrl are
    // sticky options. The same values must hold with UseKeySize on and off.
    const Row table[] = {{mklStandard, 57, 5, 14, false}, {mkl1, 33, 3, 12, false}, {mkl2, 30, 6, 5, true},
                         {mkl3, 31, 8, 4, true},          {mkl4, 31, 8, 4, true},   {mkl5, 41, 3, 14, true},
                         {mkl6, 41, 3, 14, true},         {mkl7, 31, 2, 16, true},  {mkl8, 50, 4, 13, false},
                         {mkl9, 38, 3, 13, false},        {mklDanish1, 44, 3, 15, true},
                         {mklSwedish1, 44, 3, 15, true}};
    for (const Row& r : table) {
        for (bool useKeySize : {false, true}) {
            SCOPED_TRACE(r.Layout);
            TmyKeyboardModel m;
            m.UseKeySize = useKeySize;
            m.SetKeyboardLayout(r.Layout);
            EXPECT_EQ(int(m.Keys.size()), r.Keys);
            EXPECT_EQ(m.Rows, r.Rows);
            EXPECT_EQ(m.WidthCount, r.WidthCount);
            EXPECT_EQ(m.KeyboardStateOptions, r.Sticky ? (mkkoAlt | mkkoCtrl) : 0);
            // RowRanges yields [first, end) index pairs. The last end equals the key count, so
            // every key belongs to a row.
            const auto rows = m.RowRanges(m.Rows);
            ASSERT_EQ(int(rows.size()), r.Rows);
            EXPECT_EQ(rows.back().second, r.Keys);
            for (const auto& [first, end] : rows) {
                double sum = 0;
                for (int i = first; i < end; ++i) sum += m.Keys[i]->Width;
                // Every row's unit widths add up to exactly WidthCount, and this is what lets rows
                // fill the full width.
                EXPECT_NEAR(sum, r.WidthCount, 1e-9);
            }
            // Every key gets a place inside the control.
            m.LayoutKeys(r.WidthCount * 50, r.Rows * 50);
            for (const auto& k : m.Keys) {
                EXPECT_FALSE(k->Bounds.isEmpty()) << k->Caption.toStdString();
                EXPECT_LE(k->Bounds.right(), r.WidthCount * 50 + 1);
            }
        }
    }
}

TEST(KeyboardLayouts, UnknownOrdinalBuildsStandard) {
    // Ordinals below zero or past the known layouts fall back to the standard layout and its 57
    // keys.
    for (int layout : {-1, 12, 99}) {
        TmyKeyboardModel m;
        m.SetKeyboardLayout(layout);
        EXPECT_EQ(m.KeyboardLayout(), mklStandard);
        EXPECT_EQ(m.Keys.size(), 57u);
    }
}

TEST(KeyboardLayouts, BackAndSpaceSendTheirCodesOnEveryPage) {
    for (int layout = 0; layout < kKeyboardLayoutCount; ++layout) {
        TmyKeyboardModel m;
        m.SetKeyboardLayout(layout);
        for (const auto& k : m.Keys) {
            if (k->KeyCode != KeyboardCode::Back && k->KeyCode != KeyboardCode::Space) continue;
            // States 0 to 15 cover every combination of the state flags tested. In each one, Back
            // and Space send their own code.
            for (TmyKeyboardKeyState s = 0; s < 16; ++s) EXPECT_EQ(k->GetCharCode(s), k->KeyCode) << layout;
        }
    }
}

TEST(KeyboardKeys, CaptionsAndCodesInEachState) {
    struct Row { int Layout; const char* Caption; TmyKeyboardKeyState State; QString Shown; uint16_t Sent; int Class; };
    const Row table[] = {
        {mklStandard, "q", 0, "q", 'q', 0},
        {mklStandard, "q", mkksCaps, "Q", 'Q', 0},
        {mklStandard, "q", mkksShift, "Q", 'Q', 0},
        {mklStandard, "1", mkksShift, "!", '!', 2},
        {mklStandard, "1", 0, "1", '1', 1},
        {mklStandard, "Enter", mkksShift, "Enter", 13, 3},
        {mkl9, "Q", 0, "Q", 'Q', 0},
        {mkl9, "Q", mkksCaps, "Q", 'Q', 0},
        {mkl9, "Q", mkksShift, "!", '!', 2},
        {mkl2, "ü, ß...", mkksAlt, "ABC...", 18, 3},
        {mkl2, "ü, ß...", 0, "ü, ß...", 18, 3},
        {mkl2, "123...", mkksCtrl, "ABC...", 17, 3},
        {mkl2, "A", mkksCtrl, "1", '1', 1},
        {mkl5, "Q", mkksAlt, QString(QChar(0xC4)), 0xC4, 2},
        {mkl5, "Q", mkksAlt | mkksCtrl, QString(QChar(0xC4)), 0xC4, 2},
        {mklDanish1, "Å", mkksCaps, "Å", 0xC5, 2},
    };
    for (const Row& r : table) {
        TmyKeyboardModel m;
        m.SetKeyboardLayout(r.Layout);
        const TmyKeyboardKey* key = nullptr;
        // The first key whose caption equals the UTF-8 literal is used, so duplicate captions
        // resolve to the earliest key.
        for (const auto& k : m.Keys)
            if (k->Caption == QString::fromUtf8(r.Caption)) { key = k.get(); break; }
        ASSERT_NE(key, nullptr) << r.Caption;
        SCOPED_TRACE(r.Caption);
        EXPECT_EQ(key->GetDisplayCaption(r.State), r.Shown);
        EXPECT_EQ(key->GetCharCode(r.State), r.Sent);
        EXPECT_EQ(key->GetColorClass(r.State), r.Class);
    }
}

TEST(KeyboardStates, TogglesPagesAndStickyOptions) {
    {   // Caps then q.
        TmyKeyboardModel m = Laid(mklStandard);
        Press p(m);
        p.Tap(KeyboardCode::Caps);
        // Caps stays on after letters: both taps send 'Q' and the state is still mkksCaps.
        p.Tap('q');
        p.Tap('q');
        EXPECT_EQ(p.Sent, (std::vector<uint16_t>{'Q', 'Q'}));
        EXPECT_EQ(m.KeyboardState, mkksCaps);
    }
    {   // Shift then Alt: Alt only; Alt again: nothing.
        TmyKeyboardModel m = Laid(mklStandard);
        Press p(m);
        p.Tap(KeyboardCode::Shift);
        EXPECT_EQ(m.KeyboardState, mkksShift);
        // Alt replaces Shift rather than joining it, and tapping Alt a second time clears the
        // state. Modifier keys send nothing.
        p.Tap(KeyboardCode::Alt);
        EXPECT_EQ(m.KeyboardState, mkksAlt);
        p.Tap(KeyboardCode::Alt);
        EXPECT_EQ(m.KeyboardState, 0);
        EXPECT_TRUE(p.Sent.empty());
    }
    {   // Shift is dropped after one key.
        TmyKeyboardModel m = Laid(mklStandard);
        Press p(m);
        p.Tap(KeyboardCode::Shift);
        p.Tap('1');
        p.Tap('1');
        // Shift lasts for one key: the first '1' sends '!' and the second sends '1'.
        EXPECT_EQ(p.Sent, (std::vector<uint16_t>{'!', '1'}));
    }
    {   // mkl1 keeps no page: Numbers & Characters, q, q.
        TmyKeyboardModel m = Laid(mkl1);
        Press p(m);
        p.Tap(KeyboardCode::Ctrl);
        p.Tap('q');
        p.Tap('q');
        // On mkl1 the Ctrl page lasts one key, as Shift does on the standard layout.
        EXPECT_EQ(p.Sent, (std::vector<uint16_t>{'!', 'q'}));
    }
    {   // mkl2 keeps its Ctrl page; Alt page switches Ctrl off.
        TmyKeyboardModel m = Laid(mkl2);
        Press p(m);
        p.Tap(KeyboardCode::Ctrl);
        p.Tap('A');
        p.Tap('B');
        EXPECT_EQ(m.KeyboardState, mkksCtrl);
        p.Tap(KeyboardCode::Alt);
        EXPECT_EQ(m.KeyboardState, mkksAlt);
        // On mkl2 the Ctrl page stays after letters: 'A' and 'B' send '1' and '2'. Tapping Alt
        // switches Ctrl off, and IsKeyDown follows the state.
        EXPECT_EQ(p.Sent, (std::vector<uint16_t>{'1', '2'}));
        EXPECT_TRUE(m.IsKeyDown(m.FindKeyByCode(KeyboardCode::Alt)));
        EXPECT_FALSE(m.IsKeyDown(m.FindKeyByCode(KeyboardCode::Ctrl)));
    }
    {   // Back and Clear send their codes; Space too.
        TmyKeyboardModel m = Laid(mkl5);
        Press p(m);
        p.Tap(KeyboardCode::Ctrl);
        p.Tap(KeyboardCode::Back);
        p.Tap(KeyboardCode::Space);
        p.Tap(KeyboardCode::Clear);
        // Back, Space and Clear send 8, 32 and 12 in the order tapped, even with the Ctrl page on.
        EXPECT_EQ(p.Sent, (std::vector<uint16_t>{8, 32, 12}));
    }
}

TEST(KeyboardStates, ReleaseAwayAndActionKeys) {
    TmyKeyboardModel m;
    m.WidthCount = 2;
    m.Rows = 1;
    int runs = 0;
    TkeyboardAction play{"&Play", true, [&] { ++runs; }};
    m.AddKey(TmyKeyboardKey::CreateForAction(&play, 1));
    m.AddKey(std::make_unique<TmyKeyboardKey>("a", 1, 'a'));
    // Two one-unit keys across 100 pixels are 50 wide each, so (10, 10) hits the action key and
    // (60, 10) hits the letter.
    m.LayoutKeys(100, 50);
    // The action's caption "&Play" is shown without its ampersand.
    EXPECT_EQ(m.Keys[0]->Caption, "Play");
    Press p(m);
    // Released on the other key: the action runs, nothing is sent.
    m.MouseDown({10, 10});
    EXPECT_EQ(m.PressedKey(), m.Keys[0].get());
    m.MouseUp({60, 10});
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(p.Sent.empty());
    EXPECT_EQ(m.PressedKey(), nullptr);
    // Released on itself: the action runs and 0 is sent.
    m.MouseDown({10, 10});
    m.MouseUp({10, 10});
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(p.Sent, std::vector<uint16_t>{0});
    // A disabled action does not run; a letter released away sends nothing.
    play.Enabled = false;
    m.MouseDown({10, 10});
    m.MouseUp({10, 10});
    EXPECT_EQ(runs, 2);
    m.MouseDown({60, 10});
    m.MouseUp({10, 10});
    // Sent grows from one code to two here. The disabled action key still sends its 0 when
    // released on itself, and the letter released away adds nothing.
    EXPECT_EQ(p.Sent.size(), 2u);
    // Nothing under the point: no key pressed.
    m.MouseDown({500, 10});
    EXPECT_EQ(m.PressedKey(), nullptr);
    EXPECT_EQ(m.MouseUp({500, 10}), nullptr);
}

TEST(KeyboardGeometry, StretchedAndFixedKeySizes) {
    {   // 14 x 30 pixels, five rows: keys 30 wide, Enter 60 ending at the edge.
        TmyKeyboardModel m = Laid(mklStandard, 14 * 30, 5 * 30);
        // At 30 pixels per unit and row, 'q' sits in column 1 of row 1, giving (30, 30). Enter
        // takes 2 units from unit 12 (360) in row 2 (y 60), and Clear does the same in row 4 (y
        // 120).
        EXPECT_EQ(m.FindKeyByCode('q')->Bounds, QRect(30, 30, 30, 30));
        EXPECT_EQ(m.FindKeyByCode(KeyboardCode::Enter)->Bounds, QRect(360, 60, 60, 30));
        EXPECT_EQ(m.FindKeyByCode(KeyboardCode::Clear)->Bounds, QRect(360, 120, 60, 30));
        // (419, 149) is the bottom-right pixel of the control and belongs to Clear.
        EXPECT_EQ(m.KeyAtPos({419, 149}), m.FindKeyByCode(KeyboardCode::Clear));
    }
    {   // Rounding never leaves a gap at the right.
        // mkl9 has 13 units over 1000 pixels, about 76.9 per unit. The last key of each row is
        // still stretched to end on pixel 999.
        TmyKeyboardModel m = Laid(mkl9, 1000, 300);
        for (int code : {8, 12, 32}) EXPECT_EQ(m.FindKeyByCode(code)->Bounds.right(), 999);
    }
    {   // Fixed size 50: nine letters of 10/9 units are 56 wide; "Z" starts row 3.
        TmyKeyboardModel m;
        m.UseKeySize = true;
        m.SetKeySize(50);
        m.SetKeyboardLayout(mkl5);
        m.LayoutKeys(700, 150);
        // 10/9 of a unit at 50 pixels is 55.6, rounded to 56. 'A' starts row 1, and '4' follows
        // nine such letters at 9 * 56 = 504.
        EXPECT_EQ(m.FindKeyByCode('A')->Bounds, QRect(0, 50, 56, 50));
        EXPECT_EQ(m.FindKeyByCode('S')->Bounds.left(), 56);
        EXPECT_EQ(m.FindKeyByCode('4')->Bounds.left(), 9 * 56);
        EXPECT_EQ(m.FindKeyByCode('Z')->Bounds, QRect(0, 100, 50, 50));
    }
}

TEST(KeyboardGeometry, LimitsDoNotDivideByZero) {
    TmyKeyboardModel m;
    m.SetKeySize(2);
    // A key size of 2 is raised to 4.
    EXPECT_EQ(m.KeySize(), 4);
    m.SetKeyboardLayout(mklStandard);
    m.Rows = 0;
    // With zero rows, the row height falls back to the whole height and the effective rows to 1.
    EXPECT_EQ(m.GetRowHeight(100), 100);
    EXPECT_EQ(m.EffectiveRows(100, 100), 1);
    m.AutoRows = true;
    m.LayoutKeys(10, 100);  // narrower than WidthCount pixels
    // Auto rows never drop below 1, whether the width is smaller than WidthCount or WidthCount is
    // zero.
    EXPECT_EQ(m.EffectiveRows(10, 100), 1);
    m.WidthCount = 0;
    m.LayoutKeys(100, 100);
    EXPECT_EQ(m.EffectiveRows(100, 100), 1);
    // Auto rows: 14 units over 280 pixels gives 20-pixel keys, 3 rows in 60.
    m.SetKeyboardLayout(mklStandard);
    // 280 pixels over 14 units gives 20-pixel keys, and 60 / 20 fits 3 rows.
    EXPECT_EQ(m.EffectiveRows(280, 60), 3);
    m.LayoutKeys(280, 60);
    // With only three rows fitting, Space is left with a null rectangle, so it is not placed.
    EXPECT_TRUE(m.FindKeyByCode(KeyboardCode::Space)->Bounds.isNull());
    m.LayoutKeys(0, 60);  // no width: nothing happens
}
