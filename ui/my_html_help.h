#pragma once
// TmyHH: the program's help, an HTML file shown in a help window of our own
// (QTextBrowser). Hooked, F1 anywhere in the application opens it.
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include <QTextBrowser>

constexpr uint16_t HELP_CONTEXT = 1;
constexpr uint16_t HELP_CONTEXTPOPUP = 8;

class TmyHH : public QObject {
    Q_OBJECT
  public:
    explicit TmyHH(QObject* Owner = nullptr);
    ~TmyHH() override;

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }

    // Takes over the application's help requests (F1) when the help file
    // exists; does nothing otherwise.
    void Hook();
    // Gives the help requests back and closes the help window.
    void Unhook();
    bool Hooked() const { return FHooked; }

    // A help request: HELP_CONTEXT and HELP_CONTEXTPOPUP show the contents
    // and clear CallHelp. Always true.
    bool HelpHandler(uint16_t Command, intptr_t Data, bool& CallHelp);
    // Opens (or raises) the help window on FileName.
    void ShowContents();

    bool HasHelpFile() const;
    // The viewer is built in.
    bool HasHelpLibrary() const { return true; }
    // The window last opened (owned by this object), or nullptr.
    QTextBrowser* HelpWindow() const { return FHelpWindow.get(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString FFileName;
    bool FHooked = false;
    std::unique_ptr<QTextBrowser> FHelpWindow;  // a top-level window, no parent
};
