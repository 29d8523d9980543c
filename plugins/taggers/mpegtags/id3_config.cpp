/*
 * Builds the MPEG reader's settings dialog in code. It holds a VBR accuracy checkbox with a 0-100
 * slider and percent label, two preference checkboxes, and a TPE2 exclusion list with Add and
 * Delete, then OK and Cancel. SetSettings loads a TmpegSettings into the controls, and Settings
 * reads them back, converting the accuracy level between its 0-255 storage and the slider's
 * percent. UpdateAccuracy keeps the slider and label enabled only while the checkbox is checked
 * and refreshes the label. The connections below and SetSettings call it after every relevant
 * change.
 */
#include "plugins/taggers/mpegtags/id3_config.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "plugins/taggers/common/tagger_text.h"

TfrmId3Config::TfrmId3Config(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmId3Config"));
    setWindowTitle(QStringLiteral("MPEG Reader Configuration"));
    setModal(true);

    FchkUseAccuracy = new QCheckBox(QStringLiteral("Use VBR Accuracy"), this);
    FchkUseAccuracy->setObjectName(QStringLiteral("chkUseAccuracy"));
    FtbAccuracy = new QSlider(Qt::Horizontal, this);
    FtbAccuracy->setObjectName(QStringLiteral("tbAccuracy"));
    FtbAccuracy->setRange(0, 100);
    FlblAccuracy = new QLabel(this);
    FlblAccuracy->setObjectName(QStringLiteral("lblAccuracy"));
    FchkPreferId3v1 = new QCheckBox(QStringLiteral("Prefer id3v1 tag of id3v2 tag"), this);
    FchkPreferId3v1->setObjectName(QStringLiteral("chkPreferId3v1"));
    FchkPreferTPE2 =
        new QCheckBox(QStringLiteral("Prefer 'TPE2' id3v2 tag as Artist over 'TPE1'"), this);
    FchkPreferTPE2->setObjectName(QStringLiteral("chkPreferTPE2"));

    auto* group = new QGroupBox(QStringLiteral("'TPE2' Exclusions"), this);
    FlbExclusions = new QListWidget(group);
    FlbExclusions->setObjectName(QStringLiteral("lbExclusions"));
    auto* btnAdd = new QPushButton(QStringLiteral("Add"), group);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    auto* btnDelete = new QPushButton(QStringLiteral("Delete"), group);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(btnAdd);
    listButtons->addWidget(btnDelete);
    listButtons->addStretch();
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(FlbExclusions);
    groupLayout->addLayout(listButtons);

    auto* btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* accuracy = new QHBoxLayout;
    accuracy->addWidget(FtbAccuracy);
    accuracy->addWidget(FlblAccuracy);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FchkUseAccuracy);
    layout->addLayout(accuracy);
    layout->addWidget(FchkPreferId3v1);
    layout->addWidget(FchkPreferTPE2);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // A checkbox toggle and a slider move both refresh the enabled state and the percent label.
    connect(FchkUseAccuracy, &QCheckBox::toggled, this, [this] { UpdateAccuracy(); });
    connect(FtbAccuracy, &QSlider::valueChanged, this, [this] { UpdateAccuracy(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, QStringLiteral("TPE2 Exclusion"),
            QStringLiteral("Enter a TPE2 value that WILL NOT override a TPE1 value"),
            QLineEdit::Normal, QString(), &ok);
        // A cancelled input dialog adds nothing. AddExclusion also drops text that is blank after
        // trimming.
        if (ok) AddExclusion(text);
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteSelectedExclusion(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Brings the slider and label into the state of the initially unchecked checkbox.
    UpdateAccuracy();
}

void TfrmId3Config::UpdateAccuracy() {
    const bool on = FchkUseAccuracy->isChecked();
    FtbAccuracy->setEnabled(on);
    FlblAccuracy->setEnabled(on);
    FlblAccuracy->setText(QString::number(FtbAccuracy->value()) + u'%');
}

void TfrmId3Config::SetSettings(const TmpegSettings& settings) {
    FchkUseAccuracy->setChecked(settings.UseAccurateVBR);
    // The 0-255 level is shown as a rounded percent. The default 32 shows as 13 (12.55 rounded),
    // and Settings turns 13 back into 33 (33.15 rounded).
    FtbAccuracy->setValue(int(std::nearbyint(double(settings.AccuracyLevel) / 255.0 * 100.0)));
    FchkPreferId3v1->setChecked(settings.Preferid3v1Tag);
    FchkPreferTPE2->setChecked(settings.PreferTPE2asArtist);
    FlbExclusions->clear();
    // Items are shown in the order given, without removing duplicates.
    FlbExclusions->addItems(settings.TPE2Exclusions);
    // setChecked and setValue emit nothing when the value is unchanged, so the refresh is done
    // explicitly.
    UpdateAccuracy();
}

TmpegSettings TfrmId3Config::Settings() const {
    TmpegSettings s;
    s.UseAccurateVBR = FchkUseAccuracy->isChecked();
    // The inverse of the mapping in SetSettings: 100 percent gives 255 and 0 gives 0.
    s.AccuracyLevel = int(std::nearbyint(double(FtbAccuracy->value()) / 100.0 * 255.0));
    s.Preferid3v1Tag = FchkPreferId3v1->isChecked();
    s.PreferTPE2asArtist = FchkPreferTPE2->isChecked();
    for (int i = 0; i < FlbExclusions->count(); ++i)
        s.TPE2Exclusions.append(FlbExclusions->item(i)->text());
    return s;
}

void TfrmId3Config::AddExclusion(const QString& text) {
    // Only surrounding white space is removed. An item already in the list is added again.
    const QString item = TrimText(text);
    if (!item.isEmpty()) FlbExclusions->addItem(item);
}

void TfrmId3Config::DeleteSelectedExclusion() {
    const int row = FlbExclusions->currentRow();
    // Removes an item only when a current row exists and its item is also selected, so a current
    // but deselected item stays. takeItem hands the item to the caller, which is why it is deleted
    // here.
    if (row >= 0 && FlbExclusions->currentItem() && FlbExclusions->currentItem()->isSelected())
        delete FlbExclusions->takeItem(row);
}
