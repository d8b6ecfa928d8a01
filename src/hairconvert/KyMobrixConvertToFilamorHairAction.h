#pragma once

#include "model/KyMobrixAction.h"

class KyShape;

/// Makes a Filamor hair node from the guides of the selected Mobrix hair, simplified or as they are, and optionally
/// copies one hair group's generation settings into its parameter set. Needs the application's Filamor plug-in.
class KyMobrixConvertToFilamorHairAction : public KyMobrixAction
{
    Q_OBJECT

public:
    KyMobrixConvertToFilamorHairAction();

protected slots:
    void executeAction() override;

private:
    void warnSelection();
    /// Logs the cause and tells the user that the conversion failed.
    void fail(const char* file, int line, const QString& cause);
};

/// Puts a duplicate of each source material in the place of the target material of the same name, under that name.
/// Does nothing when either shape is null.
void copyMaterialsByName(KyShape* source, KyShape* target);
