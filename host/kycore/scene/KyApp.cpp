/*
 * Builds the parts of the application, publishes them through the globals kyApp, kyScene and
 * kyUndoStack, and takes them down in a fixed order. In between, the scene's cached geometry is
 * marked stale from here whenever a render starts or ends. The cursor calls push and pop Qt's
 * override cursor, so each push needs its pop, which KyBusyCursorGuard ties to a scope.
 */
#include "kycore/scene/KyApp.h"

#include "kycore/base/KyThreading.h"
#include "kycore/base/KyUndoStack.h"
#include "kycore/properties/KyTexture.h"
#include "kycore/scene/KyContentMgr.h"
#include "kycore/scene/KyRenderMgr.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KySimulationMgr.h"
#include "kycore/scene/KyViewportMgr.h"

#include <QCursor>
#include <QGuiApplication>

KyApp* kyApp = nullptr;

KyApp::KyApp()
    : m_undoStack(std::make_unique<KyUndoStack>()), m_renderMgr(std::make_unique<KyRenderMgr>()),
      m_viewportMgr(std::make_unique<KyViewportMgr>()), m_scene(std::make_unique<KyScene>()),
      m_simulationMgr(std::make_unique<KySimulationMgr>()), m_contentMgr(std::make_unique<KyContentMgr>())
{
    kyApp = this;
    kyScene = m_scene.get();
    kyUndoStack = m_undoStack.get();

    // The grafts to weld and the subdivision level can differ between render and viewport, so
    // geometry cached for one must not serve the other.
    connect(getRenderMgr(), &KyRenderMgr::renderStarting, kyScene, &KyScene::invalidateObjects);
    connect(getRenderMgr(), &KyRenderMgr::renderFinished, kyScene, &KyScene::invalidateObjects);
    connect(getViewportMgr(), &KyViewportMgr::graftDrawingChanged, kyScene, &KyScene::invalidateObjects);
}

KyApp::~KyApp()
{
    m_closing = true;
    // The scene is emptied while the globals and managers still exist. The members left are
    // destroyed after this body, when the globals are already null.
    m_scene->clear();
    m_simulationMgr.reset();
    KyTexture::releaseAll();
    kyUndoStack = nullptr;
    kyScene = nullptr;
    kyApp = nullptr;
}

void KyApp::registerClassFactory(const QString& className, KyClassFactory* factory)
{
    m_factories.insert(className, factory);
}

void KyApp::setBusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void KyApp::clearBusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

void KyApp::log(const QString& text) const
{
    // The text goes in as an argument, so a percent sign in it is printed as it stands.
    qInfo("%s", text.toUtf8().constData());
}

void KyApp::statusLine(const QString& text, bool pending)
{
    m_statusLine = text;
    if (!pending)
        log(text);
    emit statusLineChanged(text);
}

bool KyApp::isMultiThreadingEnabled() const
{
    return kyIsMultiThreadingEnabled();
}

void KyApp::setMultiThreadingEnabled(bool enabled)
{
    kySetMultiThreadingEnabled(enabled);
}

KyBusyCursorGuard::KyBusyCursorGuard()
{
    if (kyApp)
        kyApp->setBusyCursor();
}

KyBusyCursorGuard::~KyBusyCursorGuard()
{
    if (kyApp)
        kyApp->clearBusyCursor();
}
