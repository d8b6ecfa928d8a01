#pragma once

#include "kycore/base/KyBase.h"

#include <QHash>

#include <memory>

class KyClassFactory;
class KyContentMgr;
class KyRenderMgr;
class KyScene;
class KySimulationMgr;
class KyStyle;
class KyTexture;
class KyUndoStack;
class KyViewportMgr;
class QWidget;

/// The application: it owns the scene, the undo stack and the managers, and publishes itself as `kyApp`.
/// There is at most one at a time.
class KyApp : public KyBase
{
    Q_OBJECT

public:
    KyApp();
    ~KyApp() override;

    bool isClosing() const { return m_closing; }
    /// There is no main window, so dialogs have no parent.
    QWidget* getDialogParent() const { return nullptr; }

    /// Factories and the style are not owned.
    void registerClassFactory(const QString& className, KyClassFactory* factory);
    KyClassFactory* findClassFactory(const QString& className) const { return m_factories.value(className); }
    KyStyle* getStyle() const { return m_style; }
    void setStyle(KyStyle* style) { m_style = style; }

    /// Calls nest.
    void setBusyCursor();
    void clearBusyCursor();

public slots:
    KySimulationMgr* getSimulationMgr() const { return m_simulationMgr.get(); }
    KyRenderMgr* getRenderMgr() const { return m_renderMgr.get(); }
    KyViewportMgr* getViewportMgr() const { return m_viewportMgr.get(); }
    KyUndoStack* getUndoStack() const { return m_undoStack.get(); }
    KyContentMgr* getContentMgr() const { return m_contentMgr.get(); }
    /// The name under which the user publishes content; empty at first.
    QString getCurrentAuthor() const { return m_currentAuthor; }
    void setCurrentAuthor(const QString& name) { m_currentAuthor = name; }

    QString getErrorMessage(KyError code) const { return ::getErrorMessage(code); }
    void log(const QString& text) const;
    /// Shows a passing text; `pending` ones are only shown, the others are logged too.
    void statusLine(const QString& text, bool pending = true);
    QString getStatusLine() const { return m_statusLine; }

    /// Whether the user may be asked questions; off at first.
    bool showPrompts() const { return m_showPrompts; }
    void setShowPrompts(bool show) { m_showPrompts = show; }
    /// Safe to call from any thread.
    bool isMultiThreadingEnabled() const;
    void setMultiThreadingEnabled(bool enabled);

signals:
    void statusLineChanged(const QString& text);

private:
    std::unique_ptr<KyUndoStack> m_undoStack;
    std::unique_ptr<KyRenderMgr> m_renderMgr;
    std::unique_ptr<KyViewportMgr> m_viewportMgr;
    std::unique_ptr<KyScene> m_scene;
    std::unique_ptr<KySimulationMgr> m_simulationMgr;
    std::unique_ptr<KyContentMgr> m_contentMgr;
    QString m_currentAuthor;
    QHash<QString, KyClassFactory*> m_factories;
    KyStyle* m_style = nullptr;
    QString m_statusLine;
    bool m_showPrompts = false;
    bool m_closing = false;
};

/// Null while there is no application.
extern KyApp* kyApp;

/// Shows the busy cursor while it lives.
class KyBusyCursorGuard
{
public:
    KyBusyCursorGuard();
    ~KyBusyCursorGuard();
    Q_DISABLE_COPY(KyBusyCursorGuard)
};
