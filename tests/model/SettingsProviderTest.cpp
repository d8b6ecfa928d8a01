/*
 * Checks a settings provider's 140 properties: their script slots, metadata, limits, relayed
 * signals, visibility, file handling and copies. The fixture puts one provider on the cloth before
 * a test body runs. The expected metadata comes from a table that providerRows() assembles in
 * creation order, and it is compared with the property list index by index. Visibility tests
 * change a modifier, a generator or a setting and then compare the names or the number of the
 * shown properties. Counters of signals and generator calls are emptied by take(), so a check
 * covers what happened since the one before.
 */
#include "ModelTest.h"
#include "PropertyRows.h"

#include "kycore/io/KyJsonReader.h"
#include "kycore/io/KyJsonWriter.h"
#include "kycore/properties/KyPresentation.h"
#include "kycore/properties/KyStringProperty.h"
#include "kycore/properties/KyTexture.h"
#include "model/KyExtraMobrixSettingsProviderIO.h"
#include "model/KyMobrixHairGeneratorBase.h"
#include "model/KyMobrixSettingsProvider.h"
#include "model/SceneConstants.h"
#include "support/OwnMetaObjects.h"

#include <QBuffer>
#include <QMetaMethod>

namespace {

using Provider = KyMobrixSettingsProvider;
using testing::Contains;
using testing::Not;

/// Counts what the provider tells it.
class ListeningGenerator : public KyMobrixHairGeneratorBase
{
public:
    // The section decides which changes the generator is told of: one in the pre-render section
    // hears a new Pre Render seed, one in the pre-sim section does not.
    explicit ListeningGenerator(int section) { setPreferredModifierStackSectionID(section); }

    KyError apply(KyVertexMesh&, KyNode&) override { return KY_NO_ERROR; }
    void handleHairGenerationSettingsChanged() override { ++m_heard.first; }
    void handleHairGrowthGroupIDChanged() override { ++m_heard.second; }

    /// Changes of settings and of the growth group since the last call.
    std::pair<int, int> take() { return std::exchange(m_heard, {}); }

private:
    std::pair<int, int> m_heard;
};

class SettingsProvider : public ModelTest
{
protected:
    // Files the provider under the default material of the node's current shape, the entry that
    // scripts look up as "Default". The raw pointer stays in use after the shape has received the
    // provider, so the tests do not delete it.
    static Provider* addProvider(KyNode* node)
    {
        auto* provider = new Provider;
        KyShape::getCurrentShapeForNode(node)->insertSimulationSettingsProvider(Meshes::defaultMaterial, provider);
        return provider;
    }

    static KyNode* addHair() { return addNode("hair", Meshes::strands({{0, 0, 0}}, {0, -5, 0}, 3)); }

    static ListeningGenerator* addGenerator(KyNode* node, int section)
    {
        auto* generator = new ListeningGenerator(section);
        node->getObject()->addModifier(generator);
        return generator;
    }

    // The prefix goes into a regular expression, so characters special to one would not be taken
    // literally. The empty default leaves "^", which matches any name and so counts all that is
    // shown.
    static int shownCount(const Provider* provider, const QString& prefix = {})
    {
        return shownProperties(*provider).filter(QRegExp("^" + prefix)).size();
    }

    Provider* provider = addProvider(cloth);
};

// Turns a property name into the part its slots share: "Contraction-Expansion Ratio" splits at the
// spaces and the hyphen and becomes ContractionExpansionRatio, as in
// getContractionExpansionRatio(). Three names break the pattern: the PS one is answered whole, and
// two PreRender ones get Additional in front, as in AdditionalPreRenderPointsPerHair.
QString stemOf(const QString& name)
{
    if (name == "PS Hairs at Style Curves")
        return "PreSimHairsAtStyleCurves";
    QString stem = name == "PreRender Points Per Hair" || name == "PreRender Hairs Density" ? "Additional" : "";
    // Skipping empty parts matters for names that end in a space, such as "PreSim Scraggle 1
    // Frequency ", since an empty last word has no word[0]. Only the first letter is raised, so
    // UVs keeps its spelling.
    for (const QString& word : name.split(QRegExp("[ -]"), Qt::SkipEmptyParts))
        stem += word[0].toUpper() + word.mid(1);
    return stem;
}

/// A valid value other than the present one, as script text.
QString anotherValue(const KyProperty* property)
{
    if (const auto* flag = qobject_cast<const KyBoolProperty*>(property))
        return flag->getBoolValue() ? "false" : "true";
    // One more than the present value stays in range for the defaults here: 8 points become 9, and
    // a Freq Depth that reads 1 becomes 2 of at most 5.
    if (const auto* whole = qobject_cast<const KyIntProperty*>(property))
        return QString::number(whole->getValue() + 1);
    // Both numbers are exact in binary, so the strict === in the script holds after the value has
    // passed through a float. A range that begins at 1, such as Freq Mult's 1 to 3, needs the
    // larger number, as 0.625 would be clamped.
    if (const auto* real = qobject_cast<const KyFloatProperty*>(property))
        return real->getMin() < 1 ? "0.625" : "1.625";
    return "'scalp'";
}

/// In creation order: what a visible, colliding dynamic surface with facets and no hair generator shows.
QStringList dynamicSurface()
{
    // Compared as a whole list, so order counts as much as content. Collide is listed although its
    // table row has the attribute "hidden": the shown names follow dynamic hiding, which is
    // separate from that attribute.
    return {"Visible in Simulation",
            "Friction",
            "Collision Layer",
            "Collide",
            "Self Collide",
            "Collision Offset",
            "Dynamics Strength",
            "Stretch Stiffness",
            "Shear Stiffness",
            "Bend Stiffness",
            "Buckling Stiffness",
            "Buckling Ratio",
            "Density",
            "Contraction-Expansion Ratio",
            "Damping",
            "Stretch Damping",
            "Shear Damping",
            "Bend Damping",
            "Velocity Smoothing",
            "Velocity Smoothing Iterations",
            "Surface Smoothing",
            "Surface Smoothing Iterations"};
}

// Slots are found by name from each property's stem, called and counted. The total is then
// compared with the class's meta-object, so a public slot that the loop does not reach makes the
// two counts differ.
TEST_F(SettingsProvider, AScriptReachesEveryPropertyThroughItsOwnSlots)
{
    ASSERT_EQ(provider->getNumProperties(), 140);
    run("var p = Scene.getNode(0).getObject().getCurrentShape().findSimulationSettingsProvider('Default')");
    SignalCount changes(provider, &Provider::settingsChanged);
    int slotsCalled = 2; // The growth groups as a list.

    for (KyProperty* property : provider->getPropertyList()) {
        const QString stem = stemOf(property->getName());
        const QString value = anotherValue(property);
        SCOPED_TRACE(stem.toStdString());
        SignalCount own(property, &KyProperty::currentValueChanged);
        EXPECT_EQ(run(QString("p.get%1Control()").arg(stem)).toQObject(), property);
        // Setter and getter run in one script, and === also checks the type: a flag must come back
        // as a boolean, not as 1.
        EXPECT_TRUE(run(QString("p.set%1(%2); p.get%1() === %2").arg(stem, value)).toBool());
        EXPECT_EQ(own.take(), 1);
        EXPECT_EQ(changes.take(), 1);
        slotsCalled += 3;

        const auto* number = qobject_cast<KyNumericProperty*>(property);
        if (!number || !number->isMappable())
            continue;
        KyLayeredTexture map("map.png");
        publish("map", &map);
        EXPECT_EQ(run(QString("p.set%1Map(map); p.get%1Map()").arg(stem)).toQObject(), &map);
        EXPECT_EQ(number->getMapValue(), &map);
        slotsCalled += 2;
        // The density properties have a map but no texture modifier flags, so for them the count
        // stops at the two map slots.
        if (number->getTextureModifierFlags() != 0) {
            EXPECT_EQ(
                run(QString("p.set%1TextureModifer({scale: 3}); p.get%1TextureModifer().scale").arg(stem)).toNumber(),
                3);
            ASSERT_NE(number->getTextureModifier(), nullptr);
            EXPECT_EQ(number->getTextureModifier()->getScale(), 3);
            EXPECT_EQ(run(QString("p.get%1TextureModiferFlags()").arg(stem)).toInt32(), 23);
            slotsCalled += 3;
        }
        // Setting the map and the texture modifier may have signalled too; emptying the counter
        // keeps that out of the next property's expected count of one.
        changes.take();
    }

    const QMetaObject& meta = Provider::staticMetaObject;
    int publicSlots = 0;
    // Starting at methodOffset() leaves out inherited methods, and the test for Slot leaves out
    // signals. A method that meets both conditions adds 1.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        publicSlots +=
            meta.method(i).methodType() == QMetaMethod::Slot && meta.method(i).access() == QMetaMethod::Public;
    // 2 for the group list, 140 * 3 = 420 for control, setter and getter, 44 mappable properties *
    // 2 = 88, and the 38 of those with texture flags * 3 = 114 make 624. A property or public slot
    // added to the provider changes this sum.
    EXPECT_EQ(publicSlots, 624);
    EXPECT_EQ(slotsCalled, 624);
}

/// A row of a settings table and what the provider does when the property changes: the signals besides
/// `settingsChanged()` that it relays ("PS", "PR", "G"), and which of the property's signals update the visibility
/// ("V" for a change of value and the end of an edit, "M" for a change of map and the end of an edit).
struct ProviderRow {
    PropertyRow row;
    QColor colourB;
    QString extra;
};

const QColor colourA(165, 135, 125, 255);

std::vector<ProviderRow>
baseRows(const QString& path, const QColor& colourB,
         const std::vector<std::tuple<QString, QString, QString, double, QString, QString, QString, QStringList>>& rows)
{
    std::vector<ProviderRow> made;
    for (const auto& [name, label, type, value, range, attributes, extra, items] : rows)
        made.push_back({tableRow(name, label, type, value, range, attributes, path, items), colourB, extra});
    return made;
}

/// One hair generation set, rows in creation order, with the clumping and scraggle rows for N = 1 and then 2.
std::vector<ProviderRow> hairSetRows(bool preRender)
{
    // Both sets are built from the templates below. They differ in name and label prefix, path,
    // second colour, relayed signal, the word Additional in two labels, and the "V" on the Pre
    // Render density, whose map brings out the rest of that set.
    const QString prefix = preRender ? "PR" : "PS";
    const QString extraLabel = preRender ? "Additional " : "";
    const QString namePrefix = preRender ? "PreRender" : "PreSim";
    const QString base =
        QString("Simulation/Structure/Hair Generation/%1").arg(preRender ? "Pre Render (PR)" : "Pre Sim (PS)");
    const QColor colourB = preRender ? QColor(50, 50, 235, 255) : QColor(50, 235, 50, 255);
    const QString change = preRender ? "PR" : "PS";
    struct Template {
        const char* name;  ///< # stands for N.
        const char* label; ///< %1%2 takes the extra and the prefix; otherwise %1 the prefix and %2 N.
        const char* type;
        double value;
        const char* range;
        const char* attributes;
        const char* group; ///< # stands for N.
        const char* extra;
        QStringList items = {};
    };
    const QString mapped = "mappable, flags 23";
    // These rows follow the order of creation. A name starts with a space because it is appended
    // straight to PreSim or PreRender.
    const Template general[] = {
        {" Hairs Density", "%1%2 Hairs Density (cm^2)", "Float", 0, "-", "mappable, must have map, sensitivity 1",
         "/Distribute", preRender ? "V" : ""},
        {" Hair Seed", "%1 Hair Seed", "Int", 0, "-", "", "/Distribute", ""},
        {" Points Per Hair", "%1%2 Points (Per Hair)", "Int", 8, "-", "", "/Root Radius", ""},
        {" Hairs Per Guide", "%1 Hairs (Per Guide)", "Int", 0, "-", "", "/Root Radius", ""},
        {" Hair Distribution Radius", "%1 Hair Distribution Radius", "Float", 0.1, "-", "", "/Root Radius", ""},
        {" Hair Tip Separation", "%1 Hair Tip Separation", "Float", 0, "-", "", "/Root Radius", ""},
        {" Hair Bias", "%1 Hair Bias", "Float", 0.5, "0.00001 to 0.99999", "clamped, percent", "/Root Radius", ""},
        {" Hair Gain", "%1 Hair Gain", "Float", 0.5, "0.00001 to 0.99999", "clamped, percent", "/Root Radius", ""},
        {" Generated Style Curve Segment Length", "%1 Generated Style Curve Segment Length", "Float", 1, "0.01 to 10",
         "clamped, hidden", "/Interpolation", ""},
        {" Interpolation Segment Length", "%1 Interpolation Segment Length", "Float", 1, "0.01 to 10", "clamped",
         "/Interpolation", ""},
        {" Interpolation Mode",
         "%1 Interpolation Mode",
         "Enum",
         0,
         "-",
         "",
         "/Interpolation",
         "",
         {"Surface Lattice Linear", "Surface Lattice Smooth"}},
        {" Interpolation Auto Parting Angle", "%1 Auto Parting Angle", "Float", 180, "1 to 180",
         "clamped, mappable, flags 23", "/Interpolation", ""},
        {" Interpolation Single Guide Strength", "%1 Single Guide Strength", "Float", 0, "0 to 1",
         "clamped, percent, mappable, flags 23", "/Interpolation", "V"},
        {" Interpolation Single Guide Base", "%1 Single Guide Base", "Float", 0, "0 to 1", "clamped, percent",
         "/Interpolation", ""},
        {" Interpolation Single Guide Tip", "%1 Single Guide Tip", "Float", 0, "0 to 1", "clamped, percent",
         "/Interpolation", ""},
        {" Interpolation Single Guide Bias", "%1 Single Guide Bias", "Float", 0.5, "0.00001 to 0.99999",
         "clamped, percent", "/Interpolation", ""},
    };
    // The density and Clumpiness are marked "V" because other rows of the group wait for them:
    // Clumpiness for a density with a map, Bias and Seed for a Clumpiness raised from 0.
    const Template clumping[] = {
        {" Clumping # Curves Density", "%1 Clumping %2 Curves Density (cm^2)", "Float", 0, "-",
         "mappable, must have map, sensitivity 1", "/Clumping #", "V"},
        {" Clumpiness #", "%1 Clumpiness %2", "Float", 0, "0 to 1", "clamped, percent, mappable, flags 23",
         "/Clumping #", "V"},
        {" Clumping # Bias", "%1 Clumping %2 Bias", "Float", 0.5, "0.00001 to 0.99999", "clamped, mappable, flags 23",
         "/Clumping #", ""},
        {" Clumping # Seed", "%1 Clumping %2 Seed", "Int", 0, "-", "", "/Clumping #", ""},
    };
    // A "not clamped" range does not stop a script: Random Length Amount has 0 to 10 and still
    // keeps 25.
    const Template tweaking[] = {
        {" Random Length Amount", "%1 Random Length Amount (Max)", "Float", 0, "0 to 10",
         "not clamped, mappable, flags 23", "/Tweaking/Length", ""},
        {" Random Length Seed", "%1 Random Length Seed", "Int", 0, "-", "", "/Tweaking/Length", ""},
        {" Reduce Length Amount", "%1 Reduce Length Amount", "Float", 0, "0 to 10", "not clamped, mappable, flags 23",
         "/Tweaking/Length", ""},
        {" Random Pitch Angle", "%1 Random Pitch Angle", "Float", 0, "0 to 360", "clamped, mappable, flags 23",
         "/Tweaking/Root Angle", ""},
        {" Random Roll Angle", "%1 Random Roll Angle", "Float", 0, "0 to 360", "clamped, mappable, flags 23",
         "/Tweaking/Root Angle", ""},
        {" Random Yaw Angle", "%1 Random Yaw Angle", "Float", 0, "0 to 360", "clamped, mappable, flags 23",
         "/Tweaking/Root Angle", ""},
        {" Random Angle Seed", "%1 Random Angle Seed", "Int", 0, "-", "", "/Tweaking/Root Angle", ""},
    };
    // The spaces at the end of the Frequency and Freq Depth names are part of the property names
    // and must stay, though the labels have none. The value column holds 0 even where the range
    // starts higher; read through the getters of a new provider, Frequency gives its lower limit
    // 0.01 and Freq Depth its lower limit 1.
    const Template scraggle[] = {
        {" Scraggle # Mode",
         "%1 Scraggle %2 Mode",
         "Enum",
         0,
         "-",
         "",
         "/Tweaking/Scraggle #",
         "V",
         {"None", "Clumping 1 Curves", "Clumping 2 Curves", "Before Clumping 1", "Before Clumping 2", "Before Frizz"}},
        {" Scraggliness #", "%1 Scraggliness %2", "Float", 0, "0 to 2", "clamped, mappable, flags 23",
         "/Tweaking/Scraggle #", "V"},
        {" Scraggle # Frequency ", "%1 Scraggle %2 Frequency", "Float", 0, "0.01 to 2", "clamped, mappable, flags 23",
         "/Tweaking/Scraggle #", "V"},
        {" Scraggle # Freq Depth ", "%1 Scraggle %2 Freq Depth", "Int", 0, "1 to 5", "clamped, flags 23",
         "/Tweaking/Scraggle #/Advanced", "V"},
        {" Scraggle # Freq Ratio", "%1 Scraggle %2 Freq Ratio", "Float", 0, "0 to 1", "clamped, flags 23",
         "/Tweaking/Scraggle #/Advanced", "V"},
        {" Scraggle # Freq Mult", "%1 Scraggle %2 Freq Mult", "Float", 0, "1 to 3", "clamped, flags 23",
         "/Tweaking/Scraggle #/Advanced", "V"},
    };
    // Generated Hair Scale has the "M" because giving it a map is what brings out Minimum
    // Generated Hair Scale.
    const Template finishing[] = {
        {" Frizz Base Amount", "%1 Frizz Base Amount", "Float", 0, "0 to 2", "clamped, percent, mappable, flags 23",
         "/Tweaking/Frizz", ""},
        {" Frizz Tip Amount", "%1 Frizz Tip Amount", "Float", 0, "0 to 2", "clamped, percent, mappable, flags 23",
         "/Tweaking/Frizz", ""},
        {" Frizz Seed", "%1 Frizz Seed", "Int", 0, "-", "", "/Tweaking/Frizz", ""},
        {" Generated Hair Scale", "%1 Generated Hair Scale", "Float", 1, "-", "percent, mappable, flags 23", "/Misc",
         "M"},
        {" Minimum Generated Hair Scale", "%1 Minimum Generated Hair Scale", "Float", 0, "-",
         "percent, mappable, flags 23", "/Misc", ""},
    };

    std::vector<ProviderRow> rows;
    // Fills one template for group n. With n = 2 in the Pre Render set, " Scraggle # Freq Depth "
    // becomes "PreRender Scraggle 2 Freq Depth ", its path ends in "Scraggle 2/Advanced" and its
    // extra "V" becomes "PR, V".
    const auto add = [&](const Template& row, int n) {
        const QString number = QString::number(n);
        // The two label forms need different arguments: "%1%2 Points (Per Hair)" gives "Additional
        // PR Points (Per Hair)" or "PS Points (Per Hair)", while "%1 Clumping %2 Seed" gives "PS
        // Clumping 1 Seed".
        const QString label = QString(row.label).startsWith("%1%2") ? QString(row.label).arg(extraLabel, prefix)
                                                                    : QString(row.label).arg(prefix, number);
        const QString extra = QString(row.extra).isEmpty() ? change : QString("%1, %2").arg(change, row.extra);
        rows.push_back({tableRow(namePrefix + QString(row.name).replace("#", number), label, row.type, row.value,
                                 row.range, row.attributes, base + QString(row.group).replace("#", number), row.items),
                        colourB, extra});
    };
    for (const Template& row : general)
        add(row, 0);
    // All rows of group 1 come before those of group 2. Swapping the two loops would pair rows
    // with the wrong properties, since the comparison goes by index.
    for (int n : {1, 2}) {
        for (const Template& row : clumping)
            add(row, n);
    }
    for (const Template& row : tweaking)
        add(row, 0);
    for (int n : {1, 2}) {
        for (const Template& row : scraggle)
            add(row, n);
    }
    for (const Template& row : finishing)
        add(row, 0);
    // 16 + 2 * 4 + 7 + 2 * 6 + 5 = 48 rows.
    return rows;
}

/// All 140 rows in creation order: the base groups, the Pre Sim set, its one base property, the Pre Render set and
/// the smoothing group.
std::vector<ProviderRow> providerRows()
{
    const QColor structure(160, 180, 185, 255);
    std::vector<ProviderRow> rows;
    const auto append = [&rows](std::vector<ProviderRow> more) { rows.insert(rows.end(), more.begin(), more.end()); };
    // Six base groups with 39 rows precede the Pre Sim set; the 48, 1, 48 and 4 rows after them
    // bring the sum to 140.
    append(baseRows("Simulation/Surface", QColor(192, 192, 160, 255),
                    {
                        {"Visible in Simulation", "=", "Bool", 1, "-", "", "V", {}},
                        {"Friction", "=", "Float", 0.4, "0.001 to 0.999", "clamped", "", {}},
                    }));
    append(baseRows("Simulation/Collision", QColor(185, 160, 170, 255),
                    {
                        {"Collision Layer", "=", "Int", 0, "0 to 100", "clamped", "", {}},
                        {"Collide", "=", "Bool", 1, "-", "hidden", "V", {}},
                        {"Self Collide", "=", "Bool", 1, "-", "", "", {}},
                        {"Collision Offset", "=", "Float", 0.2, "-", "", "", {}},
                        {"Collision Response Damping", "=", "Float", 0, "0 to 1", "clamped", "", {}},
                    }));
    append(
        baseRows("Simulation/Structure", structure,
                 {
                     {"Simulation Type", "=", "Enum", 0, "-", "", "", {"Surface", "Dynamic Volume", "Static Volume"}},
                     {"Dynamics Strength", "=", "Float", 1, "0 to 1", "clamped", "", {}},
                     {"Stretch Stiffness", "=", "Float", 0.8, "0.01 to 1", "clamped", "", {}},
                     {"Shear Stiffness", "Shear Stiffness (Quads)", "Float", 0.2, "0.01 to 1", "clamped", "", {}},
                     {"Compression Resistance", "=", "Float", 1, "0 to 1", "clamped", "", {}},
                     {"Sphere Collider Scale", "=", "Float", 0.9, "0.1 to 1", "clamped, percent", "", {}},
                     {"Bend Stiffness", "=", "Float", 0.5, "0.01 to 1", "clamped", "", {}},
                     {"Buckling Stiffness", "=", "Float", 0.05, "0 to 1", "clamped, percent", "", {}},
                     {"Buckling Ratio", "=", "Float", 0.7, "0 to 1", "clamped, percent", "", {}},
                     {"Density", "Density (GSM)", "Float", 180, "-", "", "", {}},
                     {"Contraction-Expansion Ratio", "=", "Float", 1, "0.00001 to 2", "clamped, percent", "", {}},
                 }));
    append(baseRows("Simulation/Structure/Damping", structure,
                    {
                        {"Damping", "=", "Float", 0.1, "0 to 1", "clamped", "", {}},
                        {"Stretch Damping", "=", "Float", 0.1, "0 to 1", "clamped", "", {}},
                        {"Shear Damping", "=", "Float", 0.1, "0 to 1", "clamped", "", {}},
                        {"Bend Damping", "=", "Float", 0.1, "0 to 1", "clamped", "", {}},
                    }));
    append(baseRows(
        "Simulation/Structure/Hair Simulation", structure,
        {
            {"Velocity Shock Propagation", "=", "Float", 0, "0 to 1", "clamped", "", {}},
            {"Velocity Shock Propagation Threshold", "=", "Float", 1.4, "-", "", "", {}},
            {"Local Shape Constraint Stiffness", "=", "Float", 0.5, "0.00001 to 1", "clamped", "", {}},
            {"Local Shape Constraint Stiffness Bias", "=", "Float", 0, "0 to 1", "clamped", "V", {}},
            {"Local Shape Constraint Stiffness Gain", "=", "Float", 0.5, "0.00001 to 0.99999", "clamped", "", {}},
            {"Local Shape Constraint Tip Stiffness", "=", "Float", 0.5, "0.00001 to 1", "clamped", "", {}},
            {"Hair Sample Rate", "=", "Int", 1, "-", "", "", {}},
            {"Hair Constraint Iterations", "=", "Int", 1, "-", "", "", {}},
            {"Local Shape Constraint Iterations", "=", "Int", 2, "-", "", "", {}},
            {"Length Constraints Iterations", "=", "Int", 2, "-", "", "", {}},
            {"Global Shape Constraint Stiffness", "=", "Float", 0, "0 to 1", "clamped", "", {}},
            {"Global Shape Range", "=", "Float", 0, "0 to 1", "clamped", "", {}},
        }));
    // The mode affects both hair sets and what is shown, so it has all three marks. Hair Growth
    // Group ID has "G" alone: it is relayed by its own signal and by neither hair generation
    // signal.
    append(
        baseRows("Simulation/Structure/Hair Generation/General", structure,
                 {
                     {"Hair Generation Mode", "=", "Enum", 0, "-", "", "V, PS, PR", {"Root Radius", "Target Surfaces"}},
                     {"Use Target Surface UVs", "=", "Bool", 1, "-", "", "PS, PR", {}},
                     {"Hair Growth Group ID", "=", "Int", 0, "0 to 255", "clamped", "G", {}},
                     {"Surface Growth Groups", "=", "String", 0, "-", "", "PS, PR", {}},
                     {"Vertex Style Curve Tolerance", "=", "Float", 0, "-", "hidden", "PS, PR", {}},
                 }));
    append(hairSetRows(false));
    // This property has the path and colour of the Pre Sim set but is named "PS", not "PreSim", so
    // shownCount(p, "PreSim") leaves it out.
    append(baseRows("Simulation/Structure/Hair Generation/Pre Sim (PS)/Misc", QColor(50, 235, 50, 255),
                    {{"PS Hairs at Style Curves", "=", "Bool", 1, "-", "", "PS", {}}}));
    append(hairSetRows(true));
    append(baseRows("Simulation/Smoothing", QColor(167, 185, 160, 255),
                    {
                        {"Velocity Smoothing", "=", "Float", 0, "0 to 1", "clamped", "", {}},
                        {"Velocity Smoothing Iterations", "=", "Int", 0, "0 to 5", "clamped", "", {}},
                        {"Surface Smoothing", "=", "Float", 0, "0 to 1", "clamped", "", {}},
                        {"Surface Smoothing Iterations", "=", "Int", 0, "0 to 5", "clamped", "", {}},
                    }));
    return rows;
}

TEST_F(SettingsProvider, EveryPropertyIsMadeAsItsTableRowSays)
{
    const std::vector<ProviderRow> rows = providerRows();
    ASSERT_EQ(rows.size(), 140u);
    const KyPropertyList& properties = provider->getPropertyList();
    ASSERT_EQ(properties.size(), 140);
    // "Visible in Simulation" is shown by every visibility update, so it tells whether one ran.
    KyProperty* witness = provider->getVisibleInSimulationControl();
    // Hides the witness by hand, then emits the signal directly, without changing a value. If the
    // provider answers with a visibility update, the witness is shown again and the result is
    // true; otherwise it stays hidden and the result is false.
    const auto updatesOn = [&](KyProperty* property, void (KyProperty::*signal)()) {
        witness->setDynamicallyHidden(true);
        (property->*signal)();
        return !witness->isDynamicallyHidden();
    };
    // The counters stay connected over the whole loop and are not emptied after the map and edit
    // signals. A settingsChanged() caused by one of those would turn up as a count of 2 at the
    // next property.
    SignalCount settings(provider, &Provider::settingsChanged);
    SignalCount preSim(provider, &Provider::hairGenerationValuesChanged);
    SignalCount preRender(provider, &Provider::renderHairGenerationValuesChanged);
    SignalCount growthGroup(provider, &Provider::hairGrowthGroupIDChanged);
    for (int i = 0; i < properties.size(); ++i) {
        KyProperty* property = properties[i];
        const ProviderRow& expected = rows[std::size_t(i)];
        expectRow(property, expected.row);
        SCOPED_TRACE(expected.row.name.toStdString());
        ASSERT_NE(property->getPresentation(), nullptr);
        EXPECT_EQ(property->getPresentation()->getColorA(), colourA);
        EXPECT_EQ(property->getPresentation()->getColorB(), expected.colourB);

        const QStringList extra = expected.extra.split(", ", Qt::SkipEmptyParts);
        // This call is what sends currentValueChanged(), so it has to come before the four take()
        // checks. Its result is kept for the "V" check after them.
        const bool onValue = updatesOn(property, &KyProperty::currentValueChanged);
        EXPECT_EQ(settings.take(), 1);
        EXPECT_EQ(preSim.take(), int(extra.contains("PS")));
        EXPECT_EQ(preRender.take(), int(extra.contains("PR")));
        EXPECT_EQ(growthGroup.take(), int(extra.contains("G")));
        EXPECT_EQ(onValue, extra.contains("V"));
        EXPECT_EQ(updatesOn(property, &KyProperty::mapChanged), extra.contains("M"));
        EXPECT_EQ(updatesOn(property, &KyProperty::editFinished), extra.contains("V") || extra.contains("M"));
    }
}

TEST_F(SettingsProvider, DefaultsAndLimits)
{
    run("var p = new KyMobrixSettingsProvider()");
    // Where a setter and its getter share one script, the row gives what was really stored:
    // friction 0 becomes 0.001 and 2 becomes 0.999. Density has no range in its table row and
    // keeps 50000.
    const std::pair<const char*, double> cases[] = {
        {"p.getFriction()", 0.4},
        {"p.getDensity()", 180},
        {"p.getStretchStiffness()", 0.8},
        {"p.getBendStiffness()", 0.5},
        {"p.getCollisionLayer()", 0},
        {"p.getAdditionalPreRenderPointsPerHair()", 8},
        {"p.getPreSimScraggle1Frequency()", 0.01},
        {"p.getPreRenderScraggle2FreqDepth()", 1},
        {"p.setFriction(0); p.getFriction()", 0.001},
        {"p.setFriction(2); p.getFriction()", 0.999},
        {"p.setContractionExpansionRatio(5); p.getContractionExpansionRatio()", 2},
        {"p.setDensity(50000); p.getDensity()", 50000},
        {"p.setPreSimRandomLengthAmount(25); p.getPreSimRandomLengthAmount()", 25},
        {"p.setPreSimScraggle1Mode(5); p.getPreSimScraggle1Mode()", 5},
        {"p.setHairGenerationMode(p.TargetSurfaces); p.getHairGenerationMode()", 1},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_FLOAT_EQ(run(script).toNumber(), expected) << script;
    // None of the setter calls above may leave an item on the undo stack.
    EXPECT_EQ(kyUndoStack->getNumItems(), 0);
}

/// Hair lowers some stiffnesses to 0, which a scene file brings back; the other limits stand whatever a file says.
TEST_F(SettingsProvider, AFileKeepsTheRangesThatHairWidensAndNoOthers)
{
    // 0.005 lies below the usual lower limit of 0.01, so both stiffnesses need setMin(0) before
    // they can hold it. The file then has two properties treated alike, of which loading must
    // restore one.
    run(R"js(var cloth = Scene.findNodeByLabel("cloth");
             engine.addModifier(cloth, 5);
             var p = cloth.getObject().getCurrentShape().findSimulationSettingsProvider("Default");
             [p.getStretchStiffnessControl(), p.getShearStiffnessControl()].forEach(function (stiffness) {
                 stiffness.setMin(0);
                 stiffness.setValue(0.005);
             });
             Scene.save(tempDir + "/scene.kyf");)js");
    const QString saved = readFile(tempPath("scene.kyf"));
    // Gives Friction a lower limit of -5, no clamping and a value of -5 in the file's text. The
    // replacement takes effect only while the writer spaces the name entry exactly like the
    // searched text.
    writeFile("lifted.kyf",
              QString(saved)
                  .replace(R"("name": "Friction",)", R"("name": "Friction", "min": -5, "clamped": false, "value": -5,)")
                  .toUtf8());
    run(R"js(Scene.load(tempDir + "/lifted.kyf");
             p = Scene.findNodeByLabel("cloth").getObject().getCurrentShape().findSimulationSettingsProvider("Default");)js");
    // Stretch Stiffness gets its widened range back and so keeps 0.005. Shear Stiffness was
    // widened in the same way but returns to its own limit of 0.01, and Friction ends at 0.001 in
    // spite of the edited limits.
    EXPECT_FLOAT_EQ(run("p.getStretchStiffness()").toNumber(), 0.005f);
    EXPECT_FLOAT_EQ(run("p.getShearStiffness()").toNumber(), 0.01f);
    EXPECT_FLOAT_EQ(run("p.getFriction()").toNumber(), 0.001f);
}

TEST_F(SettingsProvider, GrowthGroupsAreTrimmedAsAWholeButNotByPart)
{
    // Only the outer spaces go: "a,, b" is stored, and the list getter splits it at the commas,
    // which leaves an empty second name and a space before b.
    provider->setSurfaceGrowthGroups(" a,, b ");
    EXPECT_EQ(provider->getSurfaceGrowthGroups(), "a,, b");
    EXPECT_EQ(provider->getSurfaceGrowthGroupsList(), QStringList({"a", "", " b"}));
    provider->setSurfaceGrowthGroups("  ");
    // Text of nothing but spaces trims to empty, which must give no names at all, not a list of
    // one empty name.
    EXPECT_TRUE(provider->getSurfaceGrowthGroupsList().isEmpty());
    provider->setSurfaceGrowthGroupsList({"top", "back"});
    EXPECT_EQ(provider->getSurfaceGrowthGroups(), "top,back");
}

TEST_F(SettingsProvider, HairSettingsAreNamedLabelledAndGroupedByTheirSet)
{
    // Checks single rows against literal strings, independent of the templates that build the
    // expected table, including the space at the end of this name.
    const KyProperty* depth = provider->getPreRenderScraggle2FreqDepthControl();
    EXPECT_EQ(depth->getName(), "PreRender Scraggle 2 Freq Depth ");
    EXPECT_EQ(depth->getLabel(), "PR Scraggle 2 Freq Depth");
    EXPECT_EQ(depth->getPath(), "Simulation/Structure/Hair Generation/Pre Render (PR)/Tweaking/Scraggle 2/Advanced");
    EXPECT_EQ(depth->getPresentation()->getColorB(), QColor(50, 50, 235));
    EXPECT_EQ(provider->getPreSimHairsDensityControl()->getLabel(), "PS Hairs Density (cm^2)");
    EXPECT_EQ(provider->getAdditionalPreRenderPointsPerHairControl()->getLabel(), "Additional PR Points (Per Hair)");
}

TEST_F(SettingsProvider, ShowsWhatAppliesToTheObjectType)
{
    const QStringList collider{"Visible in Simulation", "Friction", "Collision Layer", "Collide", "Collision Offset"};
    EXPECT_EQ(shownProperties(*provider), collider);

    // Compared with a dynamic surface, the bending and buckling settings and Contraction-Expansion
    // Ratio are gone, while Simulation Type, Compression Resistance, Sphere Collider Scale and PS
    // Hairs at Style Curves join.
    const QStringList volume{"Visible in Simulation",
                             "Friction",
                             "Collision Layer",
                             "Collide",
                             "Self Collide",
                             "Collision Offset",
                             "Simulation Type",
                             "Dynamics Strength",
                             "Stretch Stiffness",
                             "Shear Stiffness",
                             "Compression Resistance",
                             "Sphere Collider Scale",
                             "Density",
                             "Damping",
                             "Stretch Damping",
                             "Shear Damping",
                             "PS Hairs at Style Curves",
                             "Velocity Smoothing",
                             "Velocity Smoothing Iterations",
                             "Surface Smoothing",
                             "Surface Smoothing Iterations"};
    const auto without = [](QStringList names, const QStringList& gone) {
        for (const QString& name : gone)
            names.removeOne(name);
        return names;
    };

    KyMobrixModifier* modifier = addModifier(cloth);
    EXPECT_EQ(shownProperties(*provider), dynamicSurface());
    // Collide itself remains shown, so that it can be turned on again. The same holds for Visible
    // in Simulation below, which hides all the others.
    provider->setCollide(false);
    EXPECT_EQ(shownProperties(*provider), without(dynamicSurface(), {"Self Collide", "Collision Offset"}));
    provider->setVisibleInSimulation(false);
    EXPECT_EQ(shownProperties(*provider), QStringList{"Visible in Simulation"});
    // Both flags are restored before the type changes, because either would hide names from the
    // volume list too.
    provider->setCollide(true);
    provider->setVisibleInSimulation(true);
    modifier->setSimulationObjectType(KyMobrixModifier::Volume);
    EXPECT_EQ(shownProperties(*provider), volume);
    provider->setCollide(false);
    EXPECT_EQ(shownProperties(*provider), without(volume, {"Self Collide", "Collision Offset"}));
    provider->setCollide(true);
    modifier->setSimulationObjectType(KyMobrixModifier::VolumeSurfaceAddOn);
    EXPECT_EQ(shownProperties(*provider), collider);

    // The type goes back to Volume first: VolumeSurfaceAddOn already shows the collider list, so
    // removing the modifier in that state would prove nothing.
    modifier->setSimulationObjectType(KyMobrixModifier::Volume);
    cloth->getObject()->removeModifier(modifier);
    EXPECT_EQ(shownProperties(*provider), collider);
    addModifier(cloth);
    EXPECT_EQ(shownProperties(*provider), dynamicSurface());
}

TEST_F(SettingsProvider, AVolumeAddOnBendsOnlyOnADynamicSurface)
{
    KyNode* pad = addNode("pad", Meshes::box({1, 1, 1}));
    cloth->addNodeChild(pad);
    const Provider* padSettings = addProvider(pad);
    KyMobrixModifier* modifier = addModifier(pad, KyMobrixModifier::VolumeAddOn);
    EXPECT_TRUE(padSettings->getBendStiffnessControl()->isDynamicallyHidden());

    // The pad's modifier is removed and added again after the cloth has its own, so that it joins
    // with the dynamic surface already in place above it.
    pad->getObject()->removeModifier(modifier);
    addModifier(cloth);
    addModifier(pad, KyMobrixModifier::VolumeAddOn);
    EXPECT_FALSE(padSettings->getBendStiffnessControl()->isDynamicallyHidden());
}

TEST_F(SettingsProvider, HairSettingsAppearAsWhatTheyRefineComesIntoUse)
{
    KyNode* hair = addHair();
    Provider* p = addProvider(hair);
    addModifier(hair);
    // A modifier on strands is not enough: no Pre Sim row shows until a generator is on the
    // object.
    EXPECT_EQ(shownCount(p, "PreSim"), 0);
    addGenerator(hair, KyMobrixConstants::preSimHairSection);
    EXPECT_THAT(shownProperties(*p), Not(Contains("Bend Stiffness")));
    EXPECT_THAT(shownProperties(*p), Contains("Hair Sample Rate"));
    // Root Radius mode: the six "/Root Radius" rows of each set, from Points Per Hair to Hair Gain.
    EXPECT_EQ(shownCount(p, "PreSim"), 6);
    EXPECT_EQ(shownCount(p, "PreRender"), 6);

    p->setHairGenerationMode(Provider::TargetSurfaces);
    // Target Surfaces mode: of the 48 Pre Sim rows, the 6 "/Root Radius" ones go, and so do the 20 whose own
    // condition holds at the defaults (the single guide's base, tip and bias, each clumping set but its density,
    // each scraggle set but its mode, the minimum hair scale). The Pre Render set waits for a density map.
    EXPECT_EQ(shownCount(p, "PreSim"), 48 - 6 - 3 - 2 * 3 - 2 * 5 - 1);
    // The one row is Hairs Density, whose map brings out the others.
    EXPECT_EQ(shownCount(p, "PreRender"), 1);

    KyLayeredTexture map("map.png");
    // The entries run in order and build on one another: Clumpiness 2 appears once its density has
    // a map, and its Bias and Seed once Clumpiness 2 is raised. One texture serves all three maps,
    // so it is declared before the lambdas that capture it.
    const std::pair<std::function<void()>, int> revealing[] = {
        {[&] { p->setLocalShapeConstraintStiffnessBias(0.00001f); }, 2},  // Gain and Tip Stiffness
        {[&] { p->setAdditionalPreRenderHairsDensityMap(&map); }, 21},    // the 22 rows the Pre Sim set shows, less 1
        {[&] { p->setPreSimInterpolationSingleGuideStrength(0.5f); }, 3}, // its base, tip and bias
        {[&] { p->setPreSimClumping2CurvesDensity(1); }, 0},              // without a map it is still no centre
        {[&] { p->setPreSimClumping2CurvesDensityMap(&map); }, 1},        // Clumpiness 2
        {[&] { p->setPreSimClumpiness2(0.5f); }, 2},                      // Clumping 2 Bias and Seed
        {[&] { p->setPreRenderScraggle1Mode(Provider::ScraggleBeforeFrizz); }, 1}, // Scraggliness 1
        {[&] { p->setPreRenderScraggliness1(1); }, 4},         // Frequency, Freq Depth, Ratio and Mult
        {[&] { p->setPreSimGeneratedHairScaleMap(&map); }, 1}, // Minimum Generated Hair Scale
    };
    for (const auto& [change, revealed] : revealing) {
        // Counts over the whole provider and not one set, so a row that appeared or vanished
        // elsewhere would also upset the difference.
        const int before = shownCount(p);
        change();
        EXPECT_EQ(shownCount(p) - before, revealed) << "with " << before << " shown";
    }
}

TEST_F(SettingsProvider, NothingAppearsOrVanishesUntilAnEditEnds)
{
    // Between beginEdit() and finishEdit() the new value must not change what is shown. At the end
    // of the edit Collision Offset goes and four names remain; Self Collide is not among them to
    // begin with, as the cloth has no modifier here.
    provider->getCollideControl()->beginEdit();
    provider->setCollide(false);
    const QStringList collider{"Visible in Simulation", "Friction", "Collision Layer", "Collide", "Collision Offset"};
    EXPECT_EQ(shownProperties(*provider), collider);
    provider->getCollideControl()->finishEdit();
    EXPECT_EQ(shownProperties(*provider), QStringList(collider.mid(0, 4)));
}

TEST_F(SettingsProvider, EachGeneratorHearsOfItsOwnChangesOnceEvenAfterReturning)
{
    KyNode* hair = addHair();
    Provider* p = addProvider(hair);
    ListeningGenerator* preSim = addGenerator(hair, KyMobrixConstants::preSimHairSection);
    // Joining the object calls a generator once for each kind of change, which is why later steps
    // empty the counters after adding one.
    EXPECT_EQ(preSim->take(), std::pair(1, 1));
    ListeningGenerator* preRender = addGenerator(hair, KyMobrixConstants::preRenderHairSection);
    addModifier(hair);

    // The generator leaves the object but is not deleted: its pointer stays in use, and it is
    // added back below.
    hair->getObject()->takeModifier(preRender);
    preRender->take();
    p->setPreSimHairSeed(7);
    p->setHairGrowthGroupID(7);
    EXPECT_EQ(preRender->take(), std::pair(0, 0));
    hair->getObject()->addModifier(preRender);
    preSim->take();
    preRender->take();

    // Friction concerns neither generator, so the counts that follow come from the Pre Render seed
    // alone: one call to the pre-render generator, none to the other.
    p->setFriction(0.5f);
    p->setPreRenderHairSeed(1);
    EXPECT_EQ(preSim->take(), std::pair(0, 0));
    EXPECT_EQ(preRender->take(), std::pair(1, 0));
    p->setPreSimHairSeed(1);
    p->setHairGrowthGroupID(1);
    // The Pre Sim seed and the group ID together give both generators one call of each kind. A
    // count of 2 for the pre-render one would mean that its return to the object had connected it
    // twice.
    EXPECT_EQ(preSim->take(), std::pair(1, 1));
    EXPECT_EQ(preRender->take(), std::pair(1, 1));
}

TEST_F(SettingsProvider, ADuplicateHasTheValuesAndFollowsItsOwnModifier)
{
    addModifier(cloth);
    provider->setPreRenderFrizzSeed(9);
    // The duplicate carries its own provider and modifier. Both are fetched through the twin, as
    // the fixture's pointers still refer to the original.
    const KyNode* twin = cloth->duplicate();
    auto* copy =
        qobject_cast<Provider*>(KyShape::getCurrentShapeForNode(twin)->findSimulationSettingsProvider("Default"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getNumProperties(), 140);
    EXPECT_EQ(copy->getPreRenderFrizzSeed(), 9);
    EXPECT_EQ(shownProperties(*copy), dynamicSurface());

    copy->setPreRenderFrizzSeed(1);
    // Changing only the twin's seed and modifier shows that the two are separate: the copy falls
    // to a collider's names while the original keeps its full list and its seed of 9.
    KyMobrixModifier::findOn(twin)->setSimulationObjectType(KyMobrixModifier::StaticSurface);
    EXPECT_EQ(shownCount(copy), 5) << "the five of a collider";
    EXPECT_EQ(shownProperties(*provider), dynamicSurface());
    EXPECT_EQ(provider->getPreRenderFrizzSeed(), 9);
}

TEST_F(SettingsProvider, ItsFileClassWritesNothingAndKnowsOnlyItsOwnClass)
{
    KyExtraMobrixSettingsProviderIO io;
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block, so it is finished and gone before the buffer is read.
        KyJsonWriter writer(target);
        writer.startObject(false);
        EXPECT_EQ(io.writeDefinition(provider, &writer), KY_NO_ERROR);
        EXPECT_EQ(io.writeInstance(provider, &writer), KY_NO_ERROR);
        EXPECT_EQ(io.writeDefinition(cloth, &writer), KY_ILLEGAL_ARGUMENT_ERROR);
        EXPECT_EQ(io.writeDefinition(nullptr, &writer), KY_ILLEGAL_ARGUMENT_ERROR);
        writer.finishObject();
    }
    // Whitespace is stripped, so the comparison does not depend on the writer's layout; what
    // counts is that the object is empty.
    EXPECT_EQ(target.data().simplified().replace(" ", ""), "{}");
    EXPECT_EQ(io.applyRead(provider), KY_NO_ERROR);

    DerivedSettingsProvider derived;
    // Foreignness goes by the exact class: a subclass counts as foreign here, though
    // writeDefinition() accepts it below.
    EXPECT_FALSE(io.isForeignElement(provider));
    EXPECT_TRUE(io.isForeignElement(&derived));
    EXPECT_TRUE(io.isForeignElement(cloth));
    EXPECT_EQ(io.writeDefinition(&derived, nullptr), KY_NO_ERROR) << "a subclass is still a provider to write";

    const KySimulationSettingsProviderPtr made = io.createProvider("Scalp Settings");
    ASSERT_TRUE(made);
    // Compares the class name instead of casting, as a cast would accept a subclass too.
    EXPECT_STREQ(made->metaObject()->className(), "KyMobrixSettingsProvider");
    EXPECT_EQ(made->getName(), "Scalp Settings");
    EXPECT_EQ(made->getNumProperties(), 140);

    // Its reader takes "is_hair" of either value, and no other member, and keeps nothing of it.
    KyAssetFile file;
    KyAssetJsonNullObject parent(file);
    const std::unique_ptr<KyAssetJsonObject> reader(io.createReader(&parent));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->addMember("is_hair", true));
    EXPECT_TRUE(reader->addMember("is_hair", false));
    EXPECT_FALSE(reader->addMember("is_cloth", true));
    // The type counts as well as the name: a number is refused where a boolean is expected.
    EXPECT_FALSE(reader->addMember("is_hair", 1.0));
}

} // namespace
