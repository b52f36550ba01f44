/*
 * Gives windows opened by the bench shell's page scripts a place to appear. createWindow makes a
 * fresh view with a new WindowPage on the same profile and owner, so windows opened from those
 * windows are handled the same way. Tab requests go into one tabbed window, kept as a direct child
 * of the owner. Every other window type becomes a top-level view that the page can size and close.
 */
#include "WindowPage.h"

#include <QTabWidget>
#include <QWebEngineView>

WindowPage::WindowPage(QWebEngineProfile *profile, QWidget *owner, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_owner(owner)
{}

QWebEnginePage *WindowPage::createWindow(WebWindowType type)
{
    auto *view = new QWebEngineView;
    auto *page = new WindowPage(profile(), m_owner, view);
    view->setPage(page);
    if (type == WebBrowserTab || type == WebBrowserBackgroundTab) {
        addTab(view);
        return page;
    }
    // Qt::Window makes the view top-level while it stays a child of the owner, so it is destroyed
    // along with the owner.
    view->setParent(m_owner, Qt::Window);
    view->setAttribute(Qt::WA_DeleteOnClose);
    connect(page, &QWebEnginePage::windowCloseRequested, view, &QWidget::close);
    connect(page, &QWebEnginePage::titleChanged, view, &QWidget::setWindowTitle);
    // The size the opener asked for, as the client's windows have the sizes their commands give.
    connect(page, &QWebEnginePage::geometryChangeRequested, view,
            [view](const QRect &geometry) { view->resize(geometry.size()); });
    // This is the default size until the page sends a geometryChangeRequested.
    view->resize(800, 600);
    view->show();
    return page;
}

QTabWidget *WindowPage::tabWindow()
{
    // One for the program, hidden while it holds no tab, like the client's tabbed window.
    auto *tabs = m_owner->findChild<QTabWidget *>(QStringLiteral("tabs"), Qt::FindDirectChildrenOnly);
    // The window is looked up by object name among direct children only, so the first tab request
    // creates it and later ones reuse it, even while it is hidden.
    if (!tabs) {
        tabs = new QTabWidget(m_owner);
        tabs->setObjectName(QStringLiteral("tabs"));
        tabs->setWindowFlag(Qt::Window);
        tabs->resize(1016, 420);
    }
    return tabs;
}

void WindowPage::addTab(QWebEngineView *view)
{
    QTabWidget *tabs = tabWindow();
    tabs->setCurrentIndex(tabs->addTab(view, QString()));
    tabs->show();
    connect(view->page(), &QWebEnginePage::titleChanged, view,
            [tabs, view](const QString &title) { tabs->setTabText(tabs->indexOf(view), title); });
    connect(view->page(), &QWebEnginePage::windowCloseRequested, view, [tabs, view] {
        tabs->removeTab(tabs->indexOf(view));
        // deleteLater is used because this runs inside a signal from the view's own page, which
        // deleting the view would destroy during the emission.
        view->deleteLater();
        if (tabs->count() == 0)
            tabs->hide();
    });
}
