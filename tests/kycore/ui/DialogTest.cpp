/*
 * Opens real Qt and application dialogs and checks that they end without a user. Answers are
 * queued beforehand, from a script through `Dialogs.answer` or from C++ through
 * `dialogs().answer`, and each dialog that offers a choice takes the next one. With the queue
 * empty, a dialog ends by its default. What was shown is recorded in order, and an answer that
 * does not fit is reported in the log.
 */
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "kycore/ui/KyCreateNewItemDlg.h"
#include "kycore/ui/KyScriptAction.h"
#include "support/ScriptTest.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Dialogs = ScriptTest;

// Asks with No as the default, so a Yes can only come from a queued answer.
QMessageBox::StandardButton ask()
{
    return QMessageBox::question(nullptr, "Title", "Go on?", QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
}

TEST_F(Dialogs, TakeTheirAnswersInOrderAndThenTheirDefaults)
{
    run("Dialogs.answer('Yes'); Dialogs.answer('Accept', {value: 2.5}); Dialogs.answer('Cancel')");
    // Takes nothing from the queue; otherwise the Yes would be used up here and the question below
    // would get the wrong answer.
    QMessageBox::warning(nullptr, "Careful", "One button takes no answer.");
    EXPECT_EQ(ask(), QMessageBox::Yes);
    bool accepted = false;
    EXPECT_EQ(QInputDialog::getDouble(nullptr, "Depth", "Root", 1, 0, 9, 2, &accepted), 2.5);
    // The previous call set `accepted` to true, so the false checked next comes from this
    // cancelled one.
    QInputDialog::getDouble(nullptr, "Depth", "Root", 1, 0, 9, 2, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(ask(), QMessageBox::No);

    EXPECT_EQ(text("Dialogs.getShown().map(function (d) { return [d.kind, d.title, d.button].join(' '); })"),
              "warning Careful OK,question Title Yes,dialog Depth OK,dialog Depth Cancel,question Title No");
    EXPECT_EQ(dialogs().shown()[1].text, "Go on?");
    EXPECT_EQ(log(), "");
}

TEST_F(Dialogs, NeverBlockOnAnAnswerThatCannotBeGiven)
{
    KyBasicDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Accept is the answer given, but its button cannot be pressed, so the dialog has to be
    // rejected instead of waiting for ever.
    dialog.setAcceptButtonEnabled(false);
    dialogs().answer("Accept");
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);

    dialogs().answer("Perhaps");
    EXPECT_NE(ask(), QMessageBox::Yes);
    EXPECT_THAT(log(), HasSubstr("no button \"Perhaps\""));
}

TEST_F(Dialogs, KeysStayDownUntilTheyAreReleased)
{
    dialogs().setKeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    // Showing a dialog must not release the keys; only `clear` does.
    ask();
    EXPECT_EQ(QApplication::keyboardModifiers(), Qt::ControlModifier | Qt::ShiftModifier);
    dialogs().clear();
    EXPECT_EQ(QApplication::keyboardModifiers(), Qt::NoModifier);
}

TEST_F(Dialogs, CreateANodeOnlyWhenAccepted)
{
    auto* selected = object<KyNode>("var box = Scene.createMesh('box', Meshes.box()); Scene.selectNode(box); box");
    const auto create = [](bool hideParenting) {
        KyCreateNewItemDlg dialog(nullptr, "KyGroupNode", "Group", KyCreateNewItemDlg::OtherNode);
        dialog.setOptionPreferred(KyCreateNewItemDlg::ParentToSelected);
        // Hiding the option after preferring it must switch it off as well: a user could not see
        // it, so it may not take effect.
        dialog.setOptionHidden(KyCreateNewItemDlg::ParentToSelected, hideParenting);
        dialog.exec();
        return dialog.getNewNode();
    };
    EXPECT_EQ(create(false)->getNodeParent(), selected);
    EXPECT_EQ(create(true)->getNodeParent(), nullptr);
    // Fields are addressed by their visible names. The label "box" is already taken by the
    // selected mesh, so the new node becomes "box 2".
    dialogs().answer("Accept", {{"Label", "box"}, {"Parent to Selected Item", false}});
    EXPECT_EQ(create(false)->getLabel(), "box 2");
    dialogs().answer("Cancel");
    EXPECT_EQ(create(false), nullptr);
    // The box and three accepted dialogs make four nodes; the cancelled one added none.
    EXPECT_EQ(kyScene->getNumNodes(), 4);
}

TEST_F(Dialogs, AScriptActionRunsItsScriptOrSaysWhyNot)
{
    // The argument stays a number: as text, `args[0] + 1` would print 411.
    KyScriptAction("Run", "", false, writeFile("action.js", "print(args[0] + 1)"), {41}).trigger();
    EXPECT_THAT(printed(), ElementsAre("42"));

    KyScriptAction("Run", "", false, "absent.js", {}).trigger();
    // Stops the test here if no message was shown, since the next line reads the first entry.
    ASSERT_EQ(dialogs().shown().size(), 1);
    EXPECT_THAT(dialogs().shown()[0].text.toStdString(), HasSubstr("share/absent.js"));
}

} // namespace
