#pragma once

#include <QTranslator>

namespace veltaro {

// Qt's own texts (the Yes, No, OK and Cancel of message boxes, the menus of text fields) in the
// interface language, from the translations Qt installs; Qt's English where it has none.
class QtTranslations {
public:
    QtTranslations() = default;
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Follows a change of the interface language (4 Chinese, anything else English). False when
    // Qt's translation for the language can't be found: its texts stay English.
    bool Use(int language);

private:
    QTranslator translator_;
    bool installed_ = false;
};

}  // namespace veltaro
