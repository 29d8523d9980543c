/*
 * Free widget helpers: a folder picker placed at the mouse and kept on screen, absolute positions
 * summed along the parent chain, and two routines that enable or disable the children of a
 * container.
 */
#include "ui/form_utils.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

bool BrowseForFolder(const QString& Title, const QString& RootFolder, QString& Folder) {
    // The caller's Folder is cleared even if the dialog is then cancelled or never shown.
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) Folder.clear();
    // qobject_cast fails under a QCoreApplication or QGuiApplication, where no widgets can be
    // shown.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;

    QFileDialog dialog(QApplication::activeWindow(), Title, Folder.isEmpty() ? RootFolder : Folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // DontUseNativeDialog gives Qt's own widget dialog, whose position move can set.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);  // so it can be placed
    // Sizing before show gives frameGeometry a real size for the clamp below.
    dialog.adjustSize();

    const QPoint mouse = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(mouse);
    if (!screen) screen = QGuiApplication::primaryScreen();
    QPoint at = mouse;
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = dialog.frameGeometry().size();
        // The top-left corner is clamped so the whole dialog stays in the available area. With
        // area 0..1920, a 600-wide dialog and the mouse at x 1700, min(1700, 1320) gives 1320. A
        // dialog wider than the area ends at area.left().
        at.setX(
            std::max(area.left(), std::min(mouse.x(), area.left() + area.width() - size.width())));
        at.setY(
            std::max(area.top(), std::min(mouse.y(), area.top() + area.height() - size.height())));
    }
    dialog.move(at);

    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no selection counts as no choice and leaves Folder as cleared above.
    if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
    Folder = chosen.first();
    return true;
}

int GetAbsoluteLeft(const QWidget* Control) {
    int left = 0;
    // The sum includes Control's own x and the top-level window's x, which is its position on the
    // desktop.
    for (const QWidget* w = Control; w; w = w->parentWidget()) left += w->x();
    return left;
}

int GetAbsoluteTop(const QWidget* Control) {
    int top = 0;
    for (const QWidget* w = Control; w; w = w->parentWidget()) top += w->y();
    return top;
}

void EnableGroupBoxControls(QWidget* Form, QWidget* GroupBox, bool Enable) {
    if (!GroupBox) return;
    const QPalette& app = QApplication::palette();
    for (QWidget* w : GroupBox->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // With a Form given, children outside it are skipped; a null Form turns this check off.
        if (Form && !Form->isAncestorOf(w)) continue;
        w->setEnabled(Enable);
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w)) {
            QPalette pal = w->palette();
            // Only the Base role changes; the rest of the widget's palette is kept.
            pal.setColor(QPalette::Base, app.color(Enable ? QPalette::Base : QPalette::Button));
            w->setPalette(pal);
        }
    }
}

void EnableChildControls(QWidget* Control, bool Enable) {
    if (!Control) return;
    for (QWidget* w : Control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The recursion runs before each child is enabled, so the deepest widgets change first.
        EnableChildControls(w, Enable);
        w->setEnabled(Enable);
    }
}
