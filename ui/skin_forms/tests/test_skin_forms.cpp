/*
 * Tests for the skinned dialogs, covering option defaults and derived values, panel and button
 * layout, placement and clamping, modal and non-modal showings through ShowSkinForm, the idle
 * time-out on a fake tick clock, dimming, a second instance, caption drag and border resize,
 * activity climbing through nested frames, cleanup after an error, and re-skinning when settings
 * change. ShowSkinForm blocks until the showing ends, so each test queues its actions with Soon
 * before the call, and they run inside the dialog's event loop. TmainWindow registers itself as
 * the main form for its lifetime. The fixture frees whatever form the cache still holds.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <vector>

#include "skin/new_audio_tag_globals.h"
#include "skin/skin_form_layout.h"
#include "skin/skin_settings.h"
#include "skin/tests/fake_tick_clock.h"
#include "ui/new_html_label.h"
#include "ui/png_skin/png_button.h"
#include "ui/png_skin/png_panel.h"
#include "ui/skin_forms/frame_base_skin.h"
#include "ui/skin_forms/new_base_skin_form.h"

namespace {

// The main window: it offers dimming through its own overlay.
class TmainWindow : public QWidget, public Idimmable {
public:
    // Registering makes this window the one dialogs centre on and dim by default; the placement
    // tests compute against its default 1000 by 800 rectangle at the origin.
    explicit TmainWindow(QRect Bounds = QRect(0, 0, 1000, 800)) : Overlay(this) {
        setGeometry(Bounds);
        SetSkinFormMainForm(this);
    }
    // Clears the registration so a later test does not start with this window as its main form.
    ~TmainWindow() override { SetSkinFormMainForm(nullptr); }
    // Each Idimmable call forwards to Overlay, so tests can read the dim count straight from the
    // overlay.
    bool GetDimmed() const override { return Overlay.GetDimmed(); }
    void SetDimmed(bool On) override { Overlay.SetDimmed(On); }
    void Dim() override { Overlay.Dim(); }
    void Undim() override { Overlay.Undim(); }
    void ResetDim() override { Overlay.ResetDim(); }
    void SetDimImage(const QImage& Picture) override { Overlay.SetDimImage(Picture); }
    bool GetDimImageVisible() const override { return Overlay.GetDimImageVisible(); }
    void SetDimImageVisible(bool On) override { Overlay.SetDimImageVisible(On); }
    void SetDimEmbedded(bool On) override { Overlay.SetDimEmbedded(On); }
    bool GetDimEmbedded() const override { return Overlay.GetDimEmbedded(); }
    QWidget* GetDimHandle() override { return Overlay.GetDimHandle(); }
    TfrmDimmable Overlay;
};

// Runs Action once the dialog's event loop runs.
void Soon(std::function<void()> Action) {
    // A zero-delay single shot fires only once an event loop processes events, which is after
    // ShowSkinForm has entered exec() or its non-modal wait; anything the action captures by
    // reference must outlive that loop.
    QTimer::singleShot(0, qApp, std::move(Action));
}

// The press and the release are both sent because the form handles keyPressEvent and
// keyReleaseEvent separately.
void Key(QWidget* W, int Key) {
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier);
    QApplication::sendEvent(W, &release);
}

// Buttons is the set of buttons held during the move; the global position is derived from the
// widget so handlers that work in screen coordinates see a consistent point.
void Move(QWidget* W, QPoint At, Qt::MouseButtons Buttons) {
    QMouseEvent e(QEvent::MouseMove, QPointF(At), W->mapToGlobal(QPointF(At)), Qt::NoButton,
                  Buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

// A dialog whose closes can be refused.
class TguardedForm : public TfrmNewBaseSkinForm {
public:
    using TfrmNewBaseSkinForm::TfrmNewBaseSkinForm;
    bool AllowCancel = true;
    // Refusing here keeps the dialog open on every cancel path, including the Cancel button and
    // close().
    void QueryCancel(bool& Allow) override { Allow = AllowCancel; }
};

struct TformFixture : ::testing::Test {
    TmainWindow Main;
    QPointer<TfrmNewBaseSkinForm> Cache;
    TnewBaseSkinFormOptions Options;
    // Deleting through the QPointer is a no-op when the cache is empty; the body runs before the
    // members are destroyed, so the main window still exists while the form goes.
    ~TformFixture() override { delete Cache.data(); }
};

}  // namespace

// ---- options -------------------------------------------------------------------

TEST(SkinFormOptions, DefaultsAndDerivedValues) {
    TnewBaseSkinFormOptions o;
    EXPECT_EQ(o.Buttons(), sfbOK | sfbCancel);
    EXPECT_EQ(o.Width(), 250);
    EXPECT_EQ(o.X(), -1);
    // 30 comes from DefaultSkinFormTimeOut.
    EXPECT_EQ(o.TimeOut, 30);
    EXPECT_EQ(o.Result, -1);
    // With an OK button the fallback caption is "Cancel", without one it is "Close", and an
    // explicit caption overrides both.
    EXPECT_EQ(o.GetCancelCaption(), "Cancel");
    o.SetButtons(sfbCancel);
    EXPECT_EQ(o.GetCancelCaption(), "Close");
    o.SetCancelCaption("No");
    EXPECT_EQ(o.GetCancelCaption(), "No");

    int changes = 0;
    // Each setter below fires OnChange once: clearing the buttons for non-modal, setting Close,
    // and adding OK and Cancel back, hence 3.
    o.SetOnChange([&](TObject*) { ++changes; });
    o.SetNonModal(true);
    EXPECT_EQ(o.Buttons(), 0);
    EXPECT_FALSE(o.HasFooterButtons());
    o.SetButtons(sfbClose);
    o.SetNonModal(false);
    // Going modal again adds OK and Cancel to the Close bit already set: 1 | 2 | 4 = 7.
    EXPECT_EQ(o.Buttons(), sfbOK | sfbCancel | sfbClose);
    EXPECT_EQ(changes, 3);
}

TEST(SkinFormOptions, AnchorControlGivesItsBottomLeftAndWidth) {
    QWidget window;
    window.setGeometry(100, 50, 400, 300);
    QWidget child(&window);
    child.setGeometry(20, 30, 120, 40);
    window.show();
    TnewBaseSkinFormOptions o;
    o.SetAnchorControl(&child);
    // The child starts 30 down and is 40 high, so the anchor point is window-local (20, 70), just
    // below its bottom-left corner.
    EXPECT_EQ(QPoint(o.X(), o.Y()), window.mapToGlobal(QPoint(20, 70)));
    EXPECT_EQ(o.Width(), 120);
    o.SetAnchorControl(nullptr);
    // Without an anchor the width falls back to 250 and the position to the mouse.
    EXPECT_EQ(o.Width(), 250);
}

// ---- layout --------------------------------------------------------------------

TEST(SkinForm, FooterButtonsSitAroundTheMiddle) {
    TfrmNewBaseSkinForm form;
    TnewBaseSkinFormOptions o;
    o.SetWidth(400);
    form.SetOptions(&o);
    TnewPNGPanel* footer = form.pnlFooter();
    ASSERT_FALSE(footer->isHidden());
    // The footer height is derived from the panel's edge height and the 54-pixel button height.
    EXPECT_EQ(footer->height(), SkinFormFooterHeight(footer->GetEdgeHeight(), 54));
    // top centres the 54-high buttons vertically in the footer.
    const int w = footer->width(), top = (footer->height() - 54) / 2;
    // Two 89-wide buttons with an 8-pixel gap straddle the centre, so if w were 400 OK would start
    // at 107 and Cancel at 204.
    EXPECT_EQ(form.btnOK()->geometry(), QRect(w / 2 - 89 - 4, top, 89, 54));
    EXPECT_EQ(form.btnCancel()->geometry(), QRect(w / 2 - 89 - 4 + 89 + 8, top, 89, 54));
    EXPECT_EQ(form.btnOK()->Caption(), "OK");
    EXPECT_EQ(form.btnCancel()->Caption(), "Cancel");
    // The footer sits at the bottom of the frame, the body above it.
    EXPECT_EQ(form.pnlBody()->geometry().bottom() + 1, footer->geometry().top());

    o.SetButtons(sfbCancel);
    form.SetOptions(&o);
    EXPECT_TRUE(form.btnOK()->isHidden());
    // A lone Cancel button is centred on its own: (w - 89) / 2.
    EXPECT_EQ(form.btnCancel()->geometry(), QRect((w - 89) / 2, top, 89, 54));
    EXPECT_EQ(form.btnCancel()->Caption(), "Close");
    // o is destroyed before form, so the form has to drop the pointer to it first.
    form.ResetState();
}

TEST(SkinForm, CaptionShowsTheHeaderAndWidensTheDialog) {
    TmainWindow main;
    TfrmNewBaseSkinForm form;
    TnewBaseSkinFormOptions o;
    o.SetWidth(100);
    form.SetOptions(&o);
    // Without a caption the header panel stays hidden.
    EXPECT_TRUE(form.pnlHeader()->isHidden());
    const int plainHeight = form.GetPreferredHeight();
    const int plainWidth = form.GetPreferredWidth();

    o.SetCaption("A rather long caption for a dialog");
    o.SetButtons(sfbOK | sfbCancel | sfbClose | sfbMaximize);
    form.SetOptions(&o);
    ASSERT_FALSE(form.pnlHeader()->isHidden());
    EXPECT_EQ(form.pnlHeader()->height(), SkinFormHeaderHeight(54));
    // The caption adds exactly one header height to the preferred height.
    EXPECT_EQ(form.GetPreferredHeight(), plainHeight + SkinFormHeaderHeight(54));
    // The test only requires the width to grow past plainWidth plus two header heights for the
    // long caption and the two header buttons.
    EXPECT_GT(form.GetPreferredWidth(), plainWidth + 2 * SkinFormHeaderHeight(54));
    // Close and Maximize are square, right-aligned in that order.
    const QRect close = form.btnClose()->geometry(), maximize = form.btnMaximize()->geometry();
    EXPECT_EQ(close.width(), close.height());
    EXPECT_EQ(maximize.right() + 1, close.left());
    // Minimize stays hidden because its bit is not among the buttons.
    EXPECT_TRUE(form.btnMinimize()->isHidden());
    EXPECT_EQ(form.lblWindowCaption()->Caption(), o.Caption());
    form.ResetState();
}

TEST(SkinForm, PlacementFollowsTheAnchorAndStaysInside) {
    TmainWindow main(QRect(0, 0, 1000, 800));
    TfrmNewBaseSkinForm form;
    TnewBaseSkinFormOptions o;
    o.SetButtons(sfbOK);
    o.SetHeight(200);
    o.SetWidth(300);
    o.SetX(100);
    o.SetY(500);
    o.AnchorMode = 1;
    form.SetOptions(&o);
    // In mode 1 (bottom-left) the bottom sits at Y, so top = 500 - 200 = 300.
    EXPECT_EQ(form.geometry(), QRect(100, 300, 300, 200));

    // Anchored past the bottom-right corner: moved back inside.
    o.AnchorMode = 0;
    o.SetX(900);
    o.SetY(700);
    form.SetOptions(&o);
    // Top-left at (900, 700) would end at (1200, 900) outside the 1000 by 800 main window, so it
    // shifts to (1000 - 300, 800 - 200) = (700, 600).
    EXPECT_EQ(form.geometry(), QRect(700, 600, 300, 200));
    // And past the top-left one.
    o.AnchorMode = 3;
    o.SetX(50);
    o.SetY(20);
    form.SetOptions(&o);
    // In mode 3 (bottom-right) at (50, 20) the top-left would be (-250, -180), which is clamped to
    // the origin.
    EXPECT_EQ(form.geometry().topLeft(), QPoint(0, 0));

    // Wider than the available rectangle: exactly as wide.
    o.SetWidth(1500);
    form.SetOptions(&o);
    EXPECT_EQ(form.width(), 1000);

    // Centred on the parent when dimming it.
    o.SetWidth(300);
    o.SetDimParent(true);
    form.SetOptions(&o);
    // Dimming the parent centres the dialog on it instead: ((1000 - 300) / 2, (800 - 200) / 2) =
    // (350, 300).
    EXPECT_EQ(form.geometry(), QRect(350, 300, 300, 200));
    form.ResetState();
}

TEST(SkinForm, ClampedToASmallScreen) {
    TmainWindow main;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    TfrmNewBaseSkinForm form;
    TnewBaseSkinFormOptions o;
    // With FitToForm off the primary screen gives the bounds instead of the main window.
    o.FitToForm = false;
    o.SetWidth(screen.width() + 100);
    o.SetHeight(300);
    o.SetX(screen.right() - 10);
    o.SetY(screen.bottom() - 10);
    form.SetOptions(&o);
    // The too-wide dialog shrinks to the screen width and starts at its left edge, and the anchor
    // 10 pixels above the bottom pushes the 300-high dialog up until its bottom meets the
    // screen's.
    EXPECT_EQ(form.geometry(),
              QRect(screen.left(), screen.bottom() + 1 - 300, screen.width(), 300));
    form.ResetState();
}

// ---- showing -------------------------------------------------------------------

TEST_F(TformFixture, ModalButtonsAnswerOneAndTwo) {
    struct Tcase {
        const char* Name;
        std::function<void(TfrmNewBaseSkinForm*)> Act;
        bool Accepted;
        int Code;
        int Result;
    } cases[] = {
        {"OK", [](TfrmNewBaseSkinForm* f) { f->btnOK()->Click(); }, true, 1, 1},
        {"Cancel", [](TfrmNewBaseSkinForm* f) { f->btnCancel()->Click(); }, false, 2, 2},
        {"Enter", [](TfrmNewBaseSkinForm* f) { Key(f, Qt::Key_Return); }, true, 1, -1},
        {"Escape", [](TfrmNewBaseSkinForm* f) { Key(f, Qt::Key_Escape); }, false, 2, -1},
        {"window closed", [](TfrmNewBaseSkinForm* f) { f->close(); }, false, 2, -1},
        {"QDialog::reject", [](TfrmNewBaseSkinForm* f) { f->QDialog::reject(); }, false, 2, -1},
        {"Close button", [](TfrmNewBaseSkinForm* f) { f->btnClose()->Click(); }, false, 2, -1},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The options are reused across cases, so Result is reset to tell a fresh write from a
        // stale one.
        Options.Result = -1;
        Soon([&] {
            // The cache is filled before the loop starts, so the queued action can reach the
            // showing form through it.
            ASSERT_TRUE(Cache && Cache->isVisible());
            c.Act(Cache);
        });
        EXPECT_EQ(ShowSkinForm<TfrmNewBaseSkinForm>(&Options, Cache), c.Accepted);
        ASSERT_TRUE(Cache);
        EXPECT_EQ(Cache->result(), c.Code);
        // Options.Result records only the footer's OK and Cancel buttons; Enter, Escape, a window
        // close, reject and the Close button leave it at -1 while still giving exec() codes 1 or
        // 2.
        EXPECT_EQ(Options.Result, c.Result);
        EXPECT_FALSE(Cache->isVisible());
        // After each showing the cached form is hidden and has dropped the handed-in options,
        // ready for the next case.
        EXPECT_FALSE(Cache->HasHandedInOptions());
    }
}

TEST_F(TformFixture, ARefusedCancelKeepsTheDialogOpen) {
    Soon([&] {
        auto* form = static_cast<TguardedForm*>(Cache.data());
        form->AllowCancel = false;
        form->btnCancel()->Click();
        // Both the refused Cancel click and the refused close() leave the dialog shown with Result
        // untouched.
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Options.Result, -1);
        form->close();
        EXPECT_TRUE(form->isVisible());
        form->AllowCancel = true;
        form->btnCancel()->Click();
    });
    EXPECT_FALSE(ShowSkinForm<TguardedForm>(&Options, Cache));
    EXPECT_EQ(Options.Result, 2);
}

TEST_F(TformFixture, TimesOutOnTheThirtyFirstTick) {
    TfakeTickClock clock;
    // The cache is emptied so the form used next is made while the fake clock exists.
    delete Cache.data();  // made on the fake clock
    bool openAfter30 = false, openAfterActivity = false;
    int elapsedAfterActivity = -1;
    Soon([&] {
        clock.Advance(30000);
        openAfter30 = Cache->isVisible();
        // After 30 seconds the dialog is still open; the 31st one-second tick cancels it.
        clock.Advance(1000);
    });
    EXPECT_FALSE(ShowSkinForm<TfrmNewBaseSkinForm>(&Options, Cache));
    EXPECT_TRUE(openAfter30);
    EXPECT_EQ(Cache->result(), 2);
    // No timer is left running once the showing ends.
    EXPECT_EQ(clock.ActiveTimers(), 0);

    // Input restarts the count.
    CreateAudioTagGlobals();
    delete Cache.data();
    Soon([&] {
        clock.Advance(20000);
        GetAudioTagGlobals()->NotifyActivity();
        // Activity resets the elapsed count to 0, so 30 more seconds still leave the dialog open.
        elapsedAfterActivity = Cache->Elapsed();
        clock.Advance(30000);
        openAfterActivity = Cache->isVisible();
        clock.Advance(1000);
    });
    EXPECT_FALSE(ShowSkinForm<TfrmNewBaseSkinForm>(&Options, Cache));
    EXPECT_EQ(elapsedAfterActivity, 0);
    EXPECT_TRUE(openAfterActivity);
    // The form goes before the globals it was notified by.
    delete Cache.data();
    FreeAudioTagGlobals();

    // No time-out at all.
    Options.TimeOut = 0;
    Soon([&] {
        // With a time-out of 0 or less the dialog never cancels itself, even after 120 seconds.
        clock.Advance(120000);
        EXPECT_TRUE(Cache->isVisible());
        Cache->btnOK()->Click();
    });
    EXPECT_TRUE(ShowSkinForm<TfrmNewBaseSkinForm>(&Options, Cache));
}

TEST_F(TformFixture, NonModalWaitEndsOnAnyClose) {
    Options.SetNonModal(true);
    struct Tcase {
        const char* Name;
        std::function<void(TfrmNewBaseSkinForm*)> Act;
        bool Accepted;
    } cases[] = {
        {"closed", [](TfrmNewBaseSkinForm* f) { f->close(); }, false},
        {"hidden", [](TfrmNewBaseSkinForm* f) { f->hide(); }, false},
        {"Escape", [](TfrmNewBaseSkinForm* f) { Key(f, Qt::Key_Escape); }, false},
        {"caption tapped",
         [](TfrmNewBaseSkinForm* f) {
             // A left-button release on the caption label is the tap that ends the showing as a
             // cancel.
             QMouseEvent e(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(f->lblWindowCaption(), &e);
         },
         false},
        {"Enter", [](TfrmNewBaseSkinForm* f) { Key(f, Qt::Key_Return); }, true},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.Name);
        Soon([&] {
            ASSERT_TRUE(Cache && Cache->isVisible());
            // Going non-modal cleared all buttons, so the footer is hidden.
            EXPECT_TRUE(Cache->pnlFooter()->isHidden());
            c.Act(Cache);
        });
        EXPECT_EQ(ShowSkinForm<TfrmNewBaseSkinForm>(&Options, Cache), c.Accepted);
        ASSERT_TRUE(Cache);
        EXPECT_FALSE(Cache->isVisible());
    }
}

TEST_F(TformFixture, DimsTheMainWindowWhileShown) {
    Main.show();
    Options.SetDimParent(true);
    // This outside dim raises the count to 1, so the showing is expected to add one and remove
    // only its own.
    Main.Dim();  // someone else's dim stays
    bool dimmedDuring = false;
    int countDuring = 0;
    Soon([&] {
        dimmedDuring = Main.GetDimmed();
        countDuring = Main.Overlay.DimCount();
        Cache->btnOK()->Click();
    });
    EXPECT_TRUE(ShowSkinForm<TfrmNewBaseSkinForm>(&Options, Cache));
    EXPECT_TRUE(dimmedDuring);
    EXPECT_EQ(countDuring, 2);
    EXPECT_EQ(Main.Overlay.DimCount(), 1);
    Main.Undim();
    EXPECT_FALSE(Main.GetDimmed());

    // A parent other than the main form is not dimmed.
    QWidget other;
    other.setGeometry(0, 0, 500, 400);
    Options.SetParentForm(&other);
    Soon([&] {
        dimmedDuring = Main.GetDimmed();
        Cache->btnOK()->Click();
    });
    EXPECT_TRUE(ShowSkinForm<TfrmNewBaseSkinForm>(&Options, Cache));
    EXPECT_FALSE(dimmedDuring);
}

TEST_F(TformFixture, ACachedFormStillShowingLendsASecondInstance) {
    QPointer<TfrmNewBaseSkinForm> second;
    TnewBaseSkinFormOptions inner;
    bool innerAccepted = false;
    Soon([&] {
        TfrmNewBaseSkinForm* first = Cache;
        // This second action is queued before the nested ShowSkinForm call, so it runs inside the
        // second instance's loop.
        Soon([&, first] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TfrmNewBaseSkinForm*>(w);
                    f && f != first && f->isVisible())
                    second = f;
            ASSERT_TRUE(second);
            second->btnOK()->Click();
        });
        innerAccepted = ShowSkinForm<TfrmNewBaseSkinForm>(&inner, Cache);
        // The nested showing used a temporary instance and left the cache pointing at the first
        // form.
        EXPECT_EQ(Cache.data(), first);
        first->btnCancel()->Click();
    });
    EXPECT_FALSE(ShowSkinForm<TfrmNewBaseSkinForm>(&Options, Cache));
    EXPECT_TRUE(innerAccepted);
    // The temporary instance is freed after its showing, so the QPointer to it reads null.
    EXPECT_TRUE(second.isNull());  // released after its showing
}

TEST_F(TformFixture, CaptionDragAndBorderResizeGoToTheWindowSystem) {
    Options.SetCaption("Drag me");
    Options.SizeByBorder = true;
    Soon([&] {
        TfrmNewBaseSkinForm* f = Cache;
        Move(f->lblWindowCaption(), QPoint(10, 10), Qt::NoButton);
        // A move without a held button asks for nothing.
        EXPECT_FALSE(f->MoveRequested());
        Move(f->lblWindowCaption(), QPoint(10, 10), Qt::LeftButton);
        EXPECT_TRUE(f->MoveRequested());
        TnewPNGPanel* p = f->pnlForm();
        Move(p, QPoint(p->width() - 3, p->height() / 2), Qt::NoButton);
        // Three pixels in from the right edge, at mid-height, gives the horizontal resize cursor
        // without asking for a resize.
        EXPECT_EQ(p->cursor().shape(), Qt::SizeHorCursor);
        EXPECT_EQ(f->ResizeRequested(), Qt::Edges());
        Move(p, QPoint(2, 2), Qt::LeftButton);
        // Dragging at (2, 2) hits the top-left corner, so both the top and left edges are
        // requested.
        EXPECT_EQ(f->ResizeRequested(), Qt::TopEdge | Qt::LeftEdge);
        f->btnOK()->Click();
    });
    EXPECT_TRUE(ShowSkinForm<TfrmNewBaseSkinForm>(&Options, Cache));
}

TEST(SkinForm, OffersDimmingThroughItsOverlay) {
    TfrmNewBaseSkinForm form;
    DimForm(&form);
    DimForm(&form);
    UndimForm(&form);
    // Dims are counted, so one undim after two still leaves the form dimmed.
    EXPECT_TRUE(form.GetDimmed());
    EXPECT_EQ(form.DimOverlay()->parentWidget(), &form);
    UndimForm(&form);
    EXPECT_FALSE(form.GetDimmed());
}

// ---- frames ----------------------------------------------------------------------

TEST(SkinFrame, ActivityClimbsToTheOutermostFrameFirst) {
    std::vector<TframeBASESkin*> order;
    QWidget window;
    auto* outer = new TframeBASESkin(&window);
    auto* plain = new QWidget(outer);
    auto* middle = new TframeBASESkin(plain);
    auto* inner = new TframeBASESkin(middle);
    std::vector<int> values;
    for (TframeBASESkin* f : {outer, middle, inner})
        f->SetOnUserActivity([&](TframeBASESkin* Sender, int Value) {
            order.push_back(Sender);
            values.push_back(Value);
        });
    // A frame's default size is 320 by 240.
    EXPECT_EQ(outer->size(), QSize(320, 240));
    inner->NotifyUserActivity(7);
    // The handlers run from the outermost frame inward; the plain QWidget between outer and middle
    // is skipped, and each handler gets the same value.
    EXPECT_EQ(order, (std::vector<TframeBASESkin*>{outer, middle, inner}));
    EXPECT_EQ(values, (std::vector<int>{7, 7, 7}));

    order.clear();
    TframeBASESkin lone;
    lone.SetOnUserActivity([&](TframeBASESkin* Sender, int) { order.push_back(Sender); });
    lone.NotifyUserActivity(1);
    EXPECT_EQ(order, (std::vector<TframeBASESkin*>{&lone}));
}

namespace {

// A dialog whose content fails to build.
class TfailingForm : public TfrmNewBaseSkinForm {
public:
    explicit TfailingForm(QWidget* Owner) : TfrmNewBaseSkinForm(Owner) { Made = this; }
    void PopulateContent() override { throw std::runtime_error("no content"); }
    // As a QPointer, Made reads null once the failing form is destroyed.
    static inline QPointer<TfrmNewBaseSkinForm> Made;
};

// A dialog that accepts only once allowed, and closes on a non-modal accept.
class TcheckedForm : public TfrmNewBaseSkinForm {
public:
    using TfrmNewBaseSkinForm::TfrmNewBaseSkinForm;
    bool AllowAccept = false;
    // Accepting closes the dialog, which ends even a non-modal showing.
    bool CloseOnAccept() override { return true; }
    void QueryAccept(bool& Allow) override { Allow = AllowAccept; }
};

}  // namespace

TEST_F(TformFixture, AnErrorStillReleasesTheTemporaryForm) {
    Options.SetAlwaysNewInstance(true);
    EXPECT_THROW(ShowSkinForm<TfailingForm>(&Options, Cache), std::runtime_error);
    // The exception propagates, yet the temporary form is still destroyed.
    EXPECT_TRUE(TfailingForm::Made.isNull());
    EXPECT_TRUE(Cache.isNull());  // a new instance never fills the cache
}

TEST_F(TformFixture, ARefusedAcceptLeavesResultAtMinusOne) {
    Soon([&] {
        auto* form = static_cast<TcheckedForm*>(Cache.data());
        form->btnOK()->Click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Options.Result, -1);
        // A refused accept leaves the dialog open, Accepted false and Result at -1.
        EXPECT_FALSE(form->Accepted());
        form->AllowAccept = true;
        form->btnOK()->Click();
    });
    EXPECT_TRUE(ShowSkinForm<TcheckedForm>(&Options, Cache));
    EXPECT_EQ(Options.Result, 1);
}

TEST(SkinForm, GlobalsChangeReskinsTheFooterAndHeader) {
    CreateAudioTagGlobals();
    {
        TfrmNewBaseSkinForm form;
        TnewBaseSkinFormOptions o;
        o.SetCaption("Sizes");
        form.SetOptions(&o);
        TaudioTagGlobals* globals = GetAudioTagGlobals();
        // Between BeginUpdate and EndUpdate the form keeps its old sizes, so OK is still 54 high.
        globals->BeginUpdate();
        globals->SetButtonHeight(64);
        EXPECT_EQ(form.btnOK()->height(), 54);
        globals->EndUpdate();
        EXPECT_EQ(form.pnlFooter()->height(),
                  SkinFormFooterHeight(form.pnlFooter()->GetEdgeHeight(), 64));
        EXPECT_EQ(form.pnlHeader()->height(), 48);
        EXPECT_EQ(form.btnOK()->height(), 64);
        // Close stays hidden because the default buttons are only OK and Cancel.
        EXPECT_EQ(form.btnClose()->isHidden(), true);
        form.ResetState();
    }
    FreeAudioTagGlobals();
}

TEST(SkinForm, TakesTheSkinsImagesAndColoursByName) {
    TskinSettings& skin = GetSkinSettings();
    TfrmNewBaseSkinForm form;
    QImage cross(36, 12, QImage::Format_ARGB32);
    cross.fill(Qt::red);
    skin.BeginUpdate();
    // The colour and image names differ only in letter case from one another, and the form still
    // finds them.
    skin.ColorList()->SetColor("GLOBAL.WINDOWTITLE", RGB(10, 20, 30));
    skin.ColorList()->SetColor("global.panel", RGB(40, 50, 60));
    skin.ImageList()->GetOrAdd("Global.WindowClose")->SetPicture(cross);
    // The form re-skins from the settings' change notification after EndUpdate, without any
    // explicit call.
    skin.EndUpdate();  // the form re-skins on the settings' change
    EXPECT_EQ(form.pnlHeader()->Color(), RGB(10, 20, 30));
    EXPECT_EQ(form.pnlBody()->Color(), RGB(40, 50, 60));
    // The footer takes the same panel colour as the body.
    EXPECT_EQ(form.pnlFooter()->Color(), RGB(40, 50, 60));
    EXPECT_EQ(form.btnClose()->Glyphs().GetGraphic().size(), QSize(36, 12));
    // Maximize has no skin image, so its built-in glyph strip is used.
    EXPECT_EQ(form.btnMaximize()->Glyphs().GetGraphic().width(), 6 * 24);  // built in
    skin.BeginUpdate();
    // The skin settings are global, so the test clears its entries so that other tests do not pick
    // them up.
    skin.ColorList()->Clear();
    skin.ImageList()->Clear();
    skin.EndUpdate();
}
