/*
 * Builds the about dialog with Qt widgets: a fixed-size window with the program icon, the product
 * name, a one-line description, a read-only text box and an OK button that accepts. AboutText
 * assembles the box's text from literals chosen by language: a welcome line, then tab-separated
 * label and value lines for the author, mail and web address, and only in the Chinese texts a
 * blank line and a release list. The constructor places these widgets on a three-column grid and
 * gives each an accessible name.
 */
#include "app/about_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/app_icon.h"
#include "platform/interface_language.h"
#include "web/product.h"

namespace veltaro {

bool AboutBoxOpen = false;

namespace {

// Dialog units of the template converted to pixels: x × 6 / 4, y × 13 / 8.
constexpr int kTextWidth = 260;
constexpr int kTextHeight = 130;

const char* const kEnglishWelcome =
    "Welcome to Veltaro, the resident clock, calendar and run-time recorder.";

const char* const kChineseWelcome = "欢迎使用 Veltaro：常驻桌面的时钟、万年历与开机时间记录工具。";

// The empty first entry puts a blank line between the contact lines and the list once the lines
// are joined.
const char* const kChineseHistory[] = {
    "",
    "版本历史：",
    "6.0\t支持 Linux 桌面：托盘时钟、整点报时通知、经 systemd-logind 的电源命令。",
    "5.0\t新增进程管理器与插件菜单。",
    "4.0\t新增提醒计划，支持农历日期与定时关机、重启、休眠、待机。",
    "3.0\t新增万年历：农历、二十四节气与节日。",
    "2.0\t新增开机历史浏览与累计运行时间。",
    "1.0\t首次发布：记录每次开机与关机的时间。",
};

}  // namespace

QString CAboutDlg::AboutText(int language) {
    const bool chinese = ShowsChineseTexts(language);
    // A tab separates each label from its value, so the values line up in the text box.
    QStringList lines{
        QString::fromUtf8(chinese ? kChineseWelcome : kEnglishWelcome),
        QString::fromUtf8(chinese ? "作者：\t" : "Author:\t") +
            QString::fromUtf8(chinese ? kAuthorNameChinese : kAuthorName),
        QString::fromUtf8(chinese ? "电子邮件：\t" : "E-mail:\t") + QString::fromUtf8(kAuthorMail),
        QString::fromUtf8(chinese ? "网站：\t" : "Web:\t") + QString::fromUtf8(kWebSiteAddress),
    };
    // The English text ends with the web line; only the Chinese text gets the list.
    if (chinese) {
        for (const char* line : kChineseHistory) {
            lines << QString::fromUtf8(line);
        }
    }
    // Joined with newlines, with no newline after the last line.
    return lines.join(QLatin1Char('\n'));
}

CAboutDlg::CAboutDlg(int language, QWidget* parent) : QDialog(parent) {
    const bool chinese = ShowsChineseTexts(language);
    setWindowTitle(chinese ? QStringLiteral("关于 Veltaro 6.0")
                           : QStringLiteral("About Veltaro 6.0"));
    setWindowIcon(AppIcon());

    // Every widget is created with the dialog as parent, so Qt deletes them together with it.
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(AppIconImage(32)));
    icon->setAccessibleName(QStringLiteral("Veltaro"));
    auto* product = new QLabel(QStringLiteral("Veltaro 6.0"), this);
    product->setAccessibleName(product->text());
    auto* secondLine = new QLabel(
        chinese ? QStringLiteral("开机时间记录、万年历与提醒，常驻托盘。")
                : QStringLiteral("Run-time recorder, calendar and reminders in the tray."),
        this);
    secondLine->setAccessibleName(secondLine->text());
    // Read-only with a scroll bar that is always shown; the minimum size keeps the box at least
    // kTextWidth by kTextHeight pixels.
    auto* text = new QPlainTextEdit(AboutText(language), this);
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setMinimumSize(kTextWidth, kTextHeight);
    text->setAccessibleName(chinese ? QStringLiteral("关于") : QStringLiteral("About"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(chinese ? QStringLiteral("确定") : QStringLiteral("OK"));
    ok->setAccessibleName(ok->text());
    // Only the accepted signal is connected, and the box holds only OK, so closing the dialog
    // through the button always accepts it.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // The icon and the button each span rows 0 and 1, in columns 0 and 2; the product name and the
    // second line stack in column 1; the text fills row 2 across all three columns.
    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(product, 0, 1);
    layout->addWidget(secondLine, 1, 1);
    layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
    layout->addWidget(text, 2, 0, 1, 3);
    // Fixed, so that a tiling window manager floats it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace veltaro
