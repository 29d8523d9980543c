// The routines on widgets: control positions, groups of controls and the
// folder browser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "ui/form_utils.h"

// The absolute position adds up each x offset along the parent chain. For the leaf that is 1 + 10
// + top.x(), or 111 if the top level stays at 100. top.x() is read back rather than assumed. A
// null widget gives 0.
TEST(UtilsWidgets, GeometryHelpers) {
    QWidget top;
    top.move(100, 50);
    QWidget mid(&top);
    mid.move(10, 20);
    QWidget leaf(&mid);
    leaf.move(1, 2);
    EXPECT_EQ(GetAbsoluteLeft(&leaf), top.x() + 11);
    EXPECT_EQ(GetAbsoluteTop(&leaf), top.y() + 22);
    EXPECT_EQ(GetAbsoluteLeft(nullptr), 0);
}

// EnableGroupBoxControls changes only the group's direct children inside the given form. Disabled
// edits take the button colour as their Base, and enabling them restores the application Base.
// EnableChildControls reaches grandchildren too, but leaves the form itself enabled.
TEST(UtilsWidgets, ControlGroups) {
    QWidget form;
    QGroupBox group(&form);
    QLineEdit edit(&group);
    QPushButton button(&group);
    QWidget inner(&button);  // a grandchild: not a direct child of the group
    QPushButton outside(&form);
    EnableGroupBoxControls(&form, &group, false);
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(outside.isEnabled());
    EXPECT_EQ(edit.palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Button));
    EnableGroupBoxControls(&form, &group, true);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));

    QWidget otherForm;  // controls outside the form are left alone
    EnableGroupBoxControls(&otherForm, &group, false);
    EXPECT_TRUE(edit.isEnabled());

    EnableChildControls(&form, false);
    EXPECT_FALSE(group.isEnabled());
    EXPECT_FALSE(inner.isEnabled());
    EXPECT_TRUE(form.isEnabled());
    EnableChildControls(&form, true);
    EXPECT_TRUE(inner.isEnabled());
    EXPECT_TRUE(outside.isEnabled());
}

// BrowseForFolder blocks in the dialog's modal loop, so zero-delay timers are used to close it. A
// rejected dialog returns false and clears a start folder that does not exist. An accepted dialog
// returns true and keeps the existing folder, which is compared by canonical path.
TEST(UtilsWidgets, BrowseForFolderClearsAMissingFolder) {
    QString folder = "/no/such/folder";
    bool sawDialog = false;
    // The timer fires only once the modal loop is running, and by then the file dialog is the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            sawDialog = true;
            dialog->reject();
        }
    });
    EXPECT_FALSE(BrowseForFolder("Pick", QString(), folder));
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(folder, QString());

    QTemporaryDir dir;
    folder = dir.path();
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    EXPECT_TRUE(BrowseForFolder("Pick", QString(), folder));
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
}
