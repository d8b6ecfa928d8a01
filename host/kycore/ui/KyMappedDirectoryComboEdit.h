#pragma once

#include "kycore/ui/KyComboEdit.h"

/// A combo edit whose suggestions are the content manager's mapped folders of one type.
class KyMappedDirectoryComboEdit : public KyComboEdit
{
    Q_OBJECT

public:
    explicit KyMappedDirectoryComboEdit(QWidget* parent = nullptr, int mappingType = 1);

    int getMappingType() const { return m_mappingType; }
    /// Lists the mapped folders again.
    void refresh();

private:
    int m_mappingType;
};
