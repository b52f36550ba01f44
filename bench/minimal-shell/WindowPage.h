#pragma once

#include <QWebEnginePage>

class QTabWidget;
class QWebEngineView;
class QWidget;

// A page whose scripts may open windows, as a plain browser would: a tab goes into the one tabbed
// window, any other window (one opened with a size) is a top-level view; each goes (view and page)
// when its page closes it or the window manager closes its window. What any program on this engine
// pays for windows that come and go.
class WindowPage : public QWebEnginePage
{
public:
    // New windows are owned by `owner`, so they go before the profile does.
    WindowPage(QWebEngineProfile *profile, QWidget *owner, QObject *parent);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    QTabWidget *tabWindow();
    void addTab(QWebEngineView *view);

    QWidget *m_owner;
};
