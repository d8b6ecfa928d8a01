/*
 * Opens the create-item dialog for one of two node classes, which it identifies by the class name
 * in its Qt meta-object. The constructors set just the texts and the object name; each run of
 * executeAction() builds a new dialog, adjusts its options and then executes it. The result of
 * exec() is not used, so nothing here creates the node itself.
 */
#include "model/NewNodeActions.h"

#include "kycore/scene/KyApp.h"
#include "kycore/ui/KyCreateNewItemDlg.h"
#include "model/KyMobrixModifierWeightNode.h"
#include "model/KyMobrixWindNode.h"

using Dialog = KyCreateNewItemDlg;

KyNewMobrixWindNodeAction::KyNewMobrixWindNodeAction()
    : KyCreateItemAction(tr("New Mobrix Wind Node..."), tr("Creates a new Mobrix Wind Node in the scene."))
{
    setObjectName(staticMetaObject.className());
}

void KyNewMobrixWindNodeAction::executeAction()
{
    Dialog dialog(kyApp->getDialogParent(), KyMobrixWindNode::staticMetaObject.className(), tr("Mobrix Wind Node"),
                  Dialog::OtherNode);
    for (Dialog::Option option :
         {Dialog::CopyActiveView, Dialog::ParentSelectedToNew, Dialog::ParentToSelected, Dialog::TargetNewWithSelected})
        dialog.setOptionHidden(option);
    dialog.exec();
}

KyNewMobrixModifierWeightNodeAction::KyNewMobrixModifierWeightNodeAction()
    : KyCreateItemAction(tr("New Mobrix Modifier Weight Node..."),
                         tr("Creates a new Mobrix Modifier Weight Node in the scene, which can then be used to access "
                            "weight maps that control how the Mobrix simulation engine affects the geometry of a given "
                            "object in the scene."))
{
    setObjectName(staticMetaObject.className());
}

void KyNewMobrixModifierWeightNodeAction::executeAction()
{
    Dialog dialog(kyApp->getDialogParent(), KyMobrixModifierWeightNode::staticMetaObject.className(),
                  tr("Mobrix Modifier Weight Node"), Dialog::OtherNode);
    // A weight node works on the object of its parent, so parenting it to the selected node gives
    // it something to paint. The wind node needs no such parent, and its action hides this option.
    dialog.setOptionPreferred(Dialog::ParentToSelected);
    for (Dialog::Option option :
         {Dialog::CopyActiveView, Dialog::ApplyActiveViewportTransforms, Dialog::CopyOrReplaceSelected,
          Dialog::ParentSelectedToNew, Dialog::TargetNewWithSelected, Dialog::CreatePersistentPointAtTarget})
        dialog.setOptionHidden(option);
    dialog.exec();
}
