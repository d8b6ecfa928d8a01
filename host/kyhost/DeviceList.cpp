/*
 * Collects the devices of the simulation engines by calling their methods by name through Qt's
 * meta-object system.
 */
#include "kyhost/DeviceList.h"

#include "kycore/base/KyGuid.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KySimulationEngine.h"
#include "kycore/scene/KySimulationMgr.h"

QStringList listDevices()
{
    QStringList lines;
    for (KySimulationEngine* engine : kyApp->getSimulationMgr()->getSimulationEngines()) {
        // An engine without these methods makes invokeMethod return false and leaves the count at
        // 0, so it adds no lines. The active id is fetched once per engine, for comparison with
        // each device.
        int count = 0;
        KyGuid active;
        QMetaObject::invokeMethod(engine, "getNumOpenCLDevices", Q_RETURN_ARG(int, count));
        QMetaObject::invokeMethod(engine, "getActiveDeviceGuid", Q_RETURN_ARG(KyGuid, active));
        for (int device = 0; device < count; ++device) {
            KyGuid id;
            QString label;
            QMetaObject::invokeMethod(engine, "getOpenCLDeviceGuid", Q_RETURN_ARG(KyGuid, id), Q_ARG(int, device));
            QMetaObject::invokeMethod(engine, "getOpenCLDeviceLabel", Q_RETURN_ARG(QString, label), Q_ARG(int, device));
            lines += QString("%1 %2  %3").arg(id == active ? "*" : " ", id.toString(), label);
        }
    }
    return lines;
}
