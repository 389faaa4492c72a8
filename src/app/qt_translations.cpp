/*
 * Installs Qt's Chinese translation for Chinese, and otherwise leaves Qt's English. The destructor
 * removes whatever translator is still installed.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "platform/interface_language.h"

namespace veltaro {

QtTranslations::~QtTranslations() {
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

bool QtTranslations::Use(int language) {
    // The old translator is removed first, so switching to English returns Qt's texts to English.
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
        installed_ = false;
    }
    if (!ShowsChineseTexts(language)) {
        return true;
    }
    if (!translator_.load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    installed_ = QCoreApplication::installTranslator(&translator_);
    return installed_;
}

}  // namespace veltaro
