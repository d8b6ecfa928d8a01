/*
 * Collects a label and a parenting choice, and on acceptance turns them into a node in the scene.
 * The checkboxes sit in an array indexed by option, where options without a box stay null.
 * `accept` makes the node, labels it, adds it and parents it, in that order, and keeps it for
 * `getNewNode`.
 */
#include "kycore/ui/KyCreateNewItemDlg.h"

#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "kycore/script/KyClassFactory.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

KyCreateNewItemDlg::KyCreateNewItemDlg(QWidget* parent, QString className, const QString& label, int /*itemType*/)
    : KyBasicDialog(parent, "KyCreateNewItemDlg"), m_className(std::move(className)), m_label(new QLineEdit(label))
{
    setWindowTitle(tr("Create New %1").arg(label));
    m_label->setObjectName("Label");
    KyBasicDialog::addWidget(new QLabel(tr("Label :")));
    KyBasicDialog::addWidget(m_label);
    addOption(ParentToSelected, "ParentToSelected", tr("Parent to Selected Item"));
    addOption(ParentSelectedToNew, "ParentSelectedToNew", tr("Parent Selected Item to New"));
}

void KyCreateNewItemDlg::addOption(Option option, const QString& name, const QString& text)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    KyBasicDialog::addWidget(box);
    m_options[option] = box;
}

void KyCreateNewItemDlg::setOptionHidden(Option option, bool hidden)
{
    // Options without a box are ignored, so callers may pass any of the enumerators below
    // `OptionCount`.
    if (QCheckBox* box = m_options[option]) {
        box->setHidden(hidden);
        // Disabling is what turns the option off, because `isChosen` tests it; a box that is
        // hidden but checked does not count.
        box->setDisabled(hidden);
    }
}

void KyCreateNewItemDlg::setOptionPreferred(Option option, bool preferred)
{
    if (QCheckBox* box = m_options[option])
        box->setChecked(preferred);
}

// Only for options that `addOption` has given a box.
bool KyCreateNewItemDlg::isChosen(Option option) const
{
    return m_options[option]->isEnabled() && m_options[option]->isChecked();
}

KyNode* KyCreateNewItemDlg::getNewNode() const
{
    // The pointer is a QPointer, so this also gives null once the node has been deleted.
    return qobject_cast<KyNode*>(m_newNode);
}

void KyCreateNewItemDlg::accept()
{
    auto* node = kyCreateInstance<KyNode>(m_className);
    if (!node) {
        qWarning("There is no node class \"%s\".", qUtf8Printable(m_className));
        reject();
        return;
    }
    node->setLabel(kyScene->getUniqueTopLevelLabel(m_label->text(), node));
    kyScene->addNode(node);

    // With both boxes checked, parenting the new node to the selected one wins.
    KyNode* selected = kyScene->getPrimarySelection();
    if (selected && isChosen(ParentToSelected))
        selected->addNodeChild(node);
    else if (selected && isChosen(ParentSelectedToNew))
        node->addNodeChild(selected, true);

    m_newNode = node;
    KyBasicDialog::accept();
}
