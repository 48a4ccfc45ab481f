/*
 * Installs one application-wide event filter that, when any QMenu is shown, sets its window
 * opacity to Alpha / 255 (about 0.88) and lets the event go on. The filter is parented to the
 * application object, and the global pointer is cleared when the filter is destroyed, so
 * IsInstalled reflects whether it still exists.
 */
#include "chrome/TalMenuTranslucency.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>

namespace
{
class MenuOpacityFilter : public QObject
{
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched))
                menu->setWindowOpacity(TalMenuTranslucency::Alpha / 255.0);
        return false;
    }
};

MenuOpacityFilter* g_Filter = nullptr;
} // namespace

void TalMenuTranslucency::Install()
{
    if (g_Filter != nullptr || QCoreApplication::instance() == nullptr)
        return;
    g_Filter = new MenuOpacityFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_Filter);
    QObject::connect(g_Filter, &QObject::destroyed, [] { g_Filter = nullptr; });
}

bool TalMenuTranslucency::IsInstalled()
{
    return g_Filter != nullptr;
}
