#pragma once

#include "kycore/base/KyTypes.h"
#include "kycore/ui/KyAction.h"

#include <functional>

class KyNode;

/// Base of the plug-in's menu actions: it places them in the simulation menu and holds what they share.
class KyMobrixAction : public KyAction
{
    Q_OBJECT

public:
    KyMobrixAction(const QString& text, const QString& description);

    QString getActionGroup() const override;
    QString getDefaultMenuPath() const override;
    /// The default menu and the geometry menus, for `setAlternateMenuPaths`.
    virtual QStringList getDefaultMenuPaths() const;

protected:
    /// What selecting the node means to an action: a bone stands for its skeleton. May be null, as may `node`.
    static KyNode* subjectOf(KyNode* node);
    /// The subjects of the selected nodes that pass the test, each once, in the order of selecting.
    static QList<KyNode*> selectedSubjects(const std::function<bool(KyNode*)>& accepts);
    /// Calls `edit` for every node under a progress that cannot be cancelled. False when any call returned false.
    static bool editEach(const QList<KyNode*>& nodes, const QString& progressText,
                         const std::function<bool(KyNode*)>& edit);
    /// Shows a warning box, whether or not prompts are allowed.
    static void warn(const QString& title, const QString& text);

protected slots:
    /// Has the engine give each selected mesh a simulation modifier of the given object type. With `addHair` only
    /// figures count, and they get the hair modifiers first.
    void addModifierSlot(int objType, bool addHair);
};
