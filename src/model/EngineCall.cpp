/*
 * Finds the engine by its registered name and invokes the slot through Qt's meta-object system.
 */
#include "model/EngineCall.h"

#include "kycore/scene/KyApp.h"
#include "kycore/scene/KySimulationEngine.h"
#include "kycore/scene/KySimulationMgr.h"

bool callMobrixEngine(const char* slot, KyNode* node, QGenericArgument extra)
{
    KySimulationEngine* engine = kyApp->getSimulationMgr()->findSimulationEngine("KyMobrixEngine");
    // Starts as a failure, so a missing engine or an unknown slot returns false.
    KyError result = KY_OPERATION_FAILED_ERROR;
    if (engine)
        QMetaObject::invokeMethod(engine, slot, Q_RETURN_ARG(KyError, result), Q_ARG(KyNode*, node), extra);
    return result == KY_NO_ERROR;
}
