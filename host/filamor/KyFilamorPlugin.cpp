#include "filamor/KyFilamorHairNode.h"
#include "kycore/script/KyPlugin.h"
#include "kycore/script/KyTClassFactory.h"

namespace {

/// The application's hair editor, a plug-in of its own so that the application also runs without it.
class KyFilamorPlugin : public KyPlugin
{
public:
    KyFilamorPlugin()
        : KyPlugin("Filamor Hair Editor", "Kyr Lumora", "<p>Edits and grows Filamor hair.</p>", 1, 0, 0, 0),
          m_nodeFactory(KyGuid::fromString("6C5F2E0B-8D4A-4F3C-9B1E-2A7D5C3E9F10"))
    {
        addClassFactory(&m_nodeFactory);
    }

private:
    KyTClassFactory<KyFilamorHairNode> m_nodeFactory;
};

} // namespace

KY_PLUGIN_EXPORT KyVersion getSDKVersion()
{
    return KY_SDK_VERSION;
}

KY_PLUGIN_EXPORT KyPlugin* getPluginDefinition()
{
    static KyFilamorPlugin plugin;
    return &plugin;
}
