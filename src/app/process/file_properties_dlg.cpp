/*
 * Builds a properties dialog for one file. It shows the path, the size, owner, permissions and
 * modification time read from disk, and the processes that hold the file. Captions come from the
 * language's ProcessTexts by index 0 to 5, and each value label takes its caption, without colons,
 * as its accessible name. When the file facts can't be read, one message row takes the place of
 * the four fact rows.
 */
#include "app/process/file_properties_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "process/file_facts.h"
#include "process/process_texts.h"

namespace veltaro {
namespace {

constexpr int kShownUsers = 8;

// Selectable by mouse only, so the value can be copied but not edited; its text also serves as the
// accessible description.
QLabel* ValueLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAccessibleName(QString::fromUtf8(name).remove(QLatin1Char(':')));
    label->setAccessibleDescription(text);
    return label;
}

QString UsersText(const std::vector<FileHolder>& users, const ProcessTexts& texts) {
    QStringList lines;
    for (const FileHolder& user : users) {
        // One line per holder: a process named bash with pid 42 gives "bash (42)", followed by the
        // open-only mark when openOnly is set.
        lines << QStringLiteral("%1 (%2)%3")
                     .arg(QString::fromStdString(user.name))
                     .arg(user.identity.pid)
                     .arg(QString::fromUtf8(user.openOnly ? texts.openOnlyMark : ""));
    }
    // A single dash stands for no holders, so the row is never blank.
    return lines.isEmpty() ? QStringLiteral("-") : lines.join(QLatin1Char('\n'));
}

}  // namespace

FilePropertiesDlg::FilePropertiesDlg(const QString& path, const std::vector<FileHolder>& users,
                                     int language, QWidget* parent)
    : QDialog(parent) {
    const ProcessTexts& texts = ProcessTextsFor(language);
    setWindowTitle(QString::fromUtf8(texts.propertiesTitle));
    auto* form = new QFormLayout;
    // Captures by reference: texts and form outlive every call made within this constructor.
    const auto addRow = [&](int label, const QString& value) {
        auto* caption = new QLabel(QString::fromUtf8(texts.propertyLabels[label]), this);
        caption->setAccessibleName(caption->text());
        form->addRow(caption, ValueLabel(value, texts.propertyLabels[label], this));
    };
    addRow(0, path);
    if (const std::optional<FileFacts> facts = ReadFileFacts(path.toStdString())) {
        // Formatted in the C locale, so the size reads the same whatever the user's locale.
        addRow(1, QLocale::c().toString(static_cast<qulonglong>(facts->size)));
        addRow(2, QString::fromStdString(facts->owner));
        addRow(3, QString::fromStdString(facts->permissions));
        addRow(4, QString::fromStdString(facts->modified));
    } else {
        auto* unreadable = new QLabel(QString::fromUtf8(texts.fileUnreadable), this);
        unreadable->setAccessibleName(unreadable->text());
        // A caption-only row spans the form in place of the size, owner, permissions and time
        // rows.
        form->addRow(unreadable);
    }
    // A common library is used by hundreds of processes: their list scrolls.
    auto* usersCaption = new QLabel(QString::fromUtf8(texts.propertyLabels[5]), this);
    usersCaption->setAccessibleName(usersCaption->text());
    auto* usersList = new QPlainTextEdit(UsersText(users, texts), this);
    usersList->setReadOnly(true);
    // The caption minus its colon names the list, as ValueLabel does for the other values.
    usersList->setAccessibleName(usersCaption->text().remove(QLatin1Char(':')));
    // Tall enough for eight lines plus the frame and a small margin: 17-pixel lines and a 1-pixel
    // frame give 17 * 8 + 2 + 8 = 146 pixels, and longer lists scroll.
    usersList->setMaximumHeight(usersList->fontMetrics().lineSpacing() * kShownUsers +
                                2 * usersList->frameWidth() + 8);
    form->addRow(usersCaption, usersList);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // The button's text is replaced by the language's own OK text.
    ok->setText(QString::fromUtf8(texts.okButton));
    ok->setAccessibleName(ok->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

}  // namespace veltaro
