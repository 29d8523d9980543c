#pragma once
// The skinned touch dialogs. TfrmNewBaseSkinForm is a borderless window
// drawn by PNG-skinned panels: a header (logo, caption, Close, Maximize and
// Minimize), a body that descendants fill and a footer with OK and Cancel.
// TnewBaseSkinFormOptions describes one showing (caption, buttons,
// modality, placement, size, dimming, time-out, result) and ShowSkinForm
// shows a dialog with them and answers whether it was accepted.
//
// A modal showing runs QDialog::exec(), which answers 1 (OK) or 2 (Cancel);
// every other way of closing (Escape, the window system) is a Cancel. A
// non-modal showing waits until the dialog is accepted, cancelled or closed
// by any means; a close that is not an accept is a cancel.
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/objects/qz_classes.h"
#include "ui/frm_dimmable.h"

class QLabel;
class ItickTimer;
class TnewPNGPanel;
class TnewPNGButton;
class TnewHTMLLabel;
class TfrmNewBaseSkinForm;

// The bits of TnewBaseSkinFormOptions::Buttons.
enum TskinFormButton : uint8_t {
    sfbOK = 1,
    sfbCancel = 2,
    sfbClose = 4,
    sfbMaximize = 8,
    sfbMinimize = 16,
};

// Seconds of no input after which a dialog cancels itself (30).
extern int DefaultSkinFormTimeOut;
// The logo of the dialog headers; none until the main window sets it.
void SetSkinFormLogo(const QIcon& Logo);
const QIcon& SkinFormLogo();

// The application's main form: what dialogs centre on and dim by default.
// Not owned; a destroyed form reads as nullptr.
void SetSkinFormMainForm(QWidget* Form);
QWidget* SkinFormMainForm();

class TnewBaseSkinFormOptions : public TqzChangeObject {
public:
    TnewBaseSkinFormOptions();

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    uint8_t Buttons() const { return FButtons; }
    void SetButtons(uint8_t Value);
    bool NonModal() const { return FNonModal; }
    // Non-modal: no buttons at all; modal: OK and Cancel added.
    void SetNonModal(bool Value);
    bool DimParent() const { return FDimParent; }
    void SetDimParent(bool Value);
    QWidget* ParentForm() const { return FParentForm; }
    void SetParentForm(QWidget* Value);
    // ParentForm, else the main form.
    QWidget* GetParentForm() const;
    int X() const { return FX; }
    void SetX(int Value);
    int Y() const { return FY; }
    void SetY(int Value);
    bool AlwaysNewInstance() const { return FAlwaysNewInstance; }
    void SetAlwaysNewInstance(bool Value);
    const QString& OKCaption() const { return FOKCaption; }
    void SetOKCaption(const QString& Value);
    const QString& CancelCaption() const { return FCancelCaption; }
    void SetCancelCaption(const QString& Value);
    // CancelCaption, else "Cancel" with an OK button and "Close" without.
    QString GetCancelCaption() const;
    QWidget* OwnerForm() const { return FOwnerForm; }
    void SetOwnerForm(QWidget* Value);
    // Minimum width and height.
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    QWidget* AnchorControl() const { return FAnchorControl; }
    // With a control: (X, Y) := its bottom-left corner on the screen and
    // Width := its width; without: (X, Y) := the mouse and Width := 250.
    void SetAnchorControl(QWidget* Value);

    bool HasFooterButtons() const { return FButtons & (sfbOK | sfbCancel); }
    bool HasCaption() const { return !FCaption.isEmpty(); }

    // The form sized and placed (PositionFormRect) inside the available
    // rectangle.
    void PositionForm(TfrmNewBaseSkinForm* Form);
    // The rectangle PositionForm uses for the bounds.
    QRect AvailableRect() const;

    // Plain fields.
    // Seconds; 0 or less: never.
    int TimeOut = DefaultSkinFormTimeOut;
    int CancelResult = 2;
    int OKResult = 1;
    // Which button closed the dialog; -1 when a close was refused.
    int Result = -1;
    bool EnterAccepts = true;
    bool CaptionDrag = true;
    bool MinimizeApplication = false;
    bool MinimizeRequested = false;
    // Which corner sits at (X, Y): 0 top-left, 1 bottom-left, 2 top-right,
    // 3 bottom-right.
    uint8_t AnchorMode = 0;
    bool FitToForm = true;
    bool FitToMainForm = true;
    QString FocusControlName;
    bool SizeByBorder = false;

private:
    QString FCaption;
    uint8_t FButtons = sfbOK | sfbCancel;
    bool FNonModal = false;
    bool FDimParent = false;
    QPointer<QWidget> FParentForm;
    int FX = -1;
    int FY = -1;
    bool FAlwaysNewInstance = false;
    QString FOKCaption;
    QString FCancelCaption;
    QPointer<QWidget> FOwnerForm;
    int FWidth = 250;
    int FHeight = 0;
    QPointer<QWidget> FAnchorControl;
};

class TfrmNewBaseSkinForm : public QDialog, public Idimmable {
    Q_OBJECT
public:
    explicit TfrmNewBaseSkinForm(QWidget* Owner = nullptr);
    ~TfrmNewBaseSkinForm() override;

    // The handed-in options, else the form's own defaults.
    TnewBaseSkinFormOptions* GetOptions() const;
    // Stores the options (not owned) and applies them.
    void SetOptions(TnewBaseSkinFormOptions* Options);
    bool HasHandedInOptions() const { return FOptions != nullptr; }

    // Query, then the modal result OK (or a close with CloseOnAccept).
    void AcceptForm(bool Allow);
    // Query, then the modal result Cancel.
    void CancelForm(bool Allow);
    bool Accepted() const { return FAccepted; }
    bool Cancelled() const { return FCancelled; }
    // Whether the showing runs modally (exec).
    bool IsModalShowing() const { return FModalShowing; }

    // Overridables.
    virtual bool CloseOnAccept() { return false; }
    virtual void DoApplyOptions() {}
    virtual void ApplySkin();
    virtual TnewBaseSkinFormOptions* CreateOptions();
    virtual int GetPreferredWidth();
    virtual int GetPreferredHeight();
    virtual void QueryAccept(bool& /*Allow*/) {}
    virtual void QueryCancel(bool& /*Allow*/) {}
    virtual void PopulateContent() {}
    virtual void ArrangeFooterButtons();
    virtual void AfterPosition() {}
    // Drops the handed-in options; Accepted and Cancelled false.
    virtual void ResetState();

    // Sizes and places the form, then AfterPosition.
    void Reposition();

    // ---- Idimmable, passed to the form's own overlay.
    bool GetDimmed() const override;
    void SetDimmed(bool On) override;
    void Dim() override;
    void Undim() override;
    void ResetDim() override;
    void SetDimImage(const QImage& Picture) override;
    bool GetDimImageVisible() const override;
    void SetDimImageVisible(bool On) override;
    void SetDimEmbedded(bool On) override;
    bool GetDimEmbedded() const override;
    QWidget* GetDimHandle() override;

    // Components.
    TnewPNGPanel* pnlForm() const { return FpnlForm; }
    TnewPNGPanel* pnlHeader() const { return FpnlHeader; }
    TnewPNGPanel* pnlFooter() const { return FpnlFooter; }
    TnewPNGPanel* pnlBody() const { return FpnlBody; }
    QLabel* imgLogo() const { return FimgLogo; }
    TnewHTMLLabel* lblWindowCaption() const { return FlblWindowCaption; }
    TnewPNGButton* btnOK() const { return FbtnOK; }
    TnewPNGButton* btnCancel() const { return FbtnCancel; }
    TnewPNGButton* btnClose() const { return FbtnClose; }
    TnewPNGButton* btnMaximize() const { return FbtnMaximize; }
    TnewPNGButton* btnMinimize() const { return FbtnMinimize; }
    ItickTimer* Timer1() const { return FTimer1.get(); }
    TfrmDimmable* DimOverlay() const { return FDimOverlay; }
    // Milliseconds without input while the time-out runs.
    int Elapsed() const { return FElapsed; }
    // The window edges the latest border drag asked the system to resize.
    Qt::Edges ResizeRequested() const { return FResizeRequested; }
    // Whether the latest caption drag asked the system to move the window.
    bool MoveRequested() const { return FMoveRequested; }

    // Input handlers.
    void btnOKClick();
    void btnCancelClick();
    void btnCloseClick();
    void btnMaximizeClick();
    void btnMinimizeClick();
    void Timer1Timer();

public slots:
    void done(int Result) override;
    void reject() override;

signals:
    // Emitted once a showing ends (accepted, cancelled or closed).
    void ShowingEnded();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend bool ShowSkinFormImpl(const std::function<TfrmNewBaseSkinForm*(QWidget*)>&,
                                 TnewBaseSkinFormOptions*, QPointer<TfrmNewBaseSkinForm>&);
    void ApplyOptions();
    void LayoutPanels();
    void LayoutHeader();
    void SkinSettingsChanged(TObject* Sender);
    void GlobalsChanged(TObject* Sender);
    void UserActivity(TObject* Sender);
    void CaptionMouseMove(QMouseEvent* Event);
    void FormMouseMove(QMouseEvent* Event);
    void FocusNamedControl();

    std::unique_ptr<TnewBaseSkinFormOptions> FDefaultOptions;
    TnewBaseSkinFormOptions* FOptions = nullptr;
    bool FAccepted = false;
    bool FCancelled = false;
    bool FModalShowing = false;
    int FElapsed = 0;
    int FHeaderHeight = 40;
    int FFooterHeight = 62;
    Qt::Edges FResizeRequested;
    bool FMoveRequested = false;
    bool FListeningGlobals = false;
    bool FWasActive = false;

    TnewPNGPanel* FpnlForm;
    TnewPNGPanel* FpnlHeader;
    TnewPNGPanel* FpnlFooter;
    TnewPNGPanel* FpnlBody;
    QLabel* FimgLogo;
    TnewHTMLLabel* FlblWindowCaption;
    TnewPNGButton* FbtnOK;
    TnewPNGButton* FbtnCancel;
    TnewPNGButton* FbtnClose;
    TnewPNGButton* FbtnMaximize;
    TnewPNGButton* FbtnMinimize;
    std::unique_ptr<ItickTimer> FTimer1;
    TfrmDimmable* FDimOverlay;
};

// Shows a dialog of class Form with Options (not owned). Cache keeps the
// form between showings: created when empty; a second, temporary instance
// is used when the cached one is showing already or AlwaysNewInstance is
// set. True when the dialog was accepted.
bool ShowSkinFormImpl(const std::function<TfrmNewBaseSkinForm*(QWidget* Owner)>& Create,
                      TnewBaseSkinFormOptions* Options, QPointer<TfrmNewBaseSkinForm>& Cache);

template <class Form>
bool ShowSkinForm(TnewBaseSkinFormOptions* Options, QPointer<TfrmNewBaseSkinForm>& Cache) {
    return ShowSkinFormImpl([](QWidget* Owner) { return new Form(Owner); }, Options, Cache);
}
