/*
 * Checks how a list of power-up templates becomes the lookup by kind. Load fills a static
 * dictionary from the database's list, and GetConsumbale reads from that dictionary whichever
 * database filled it. Since the state is static, these tests depend on starting with no catalogue
 * loaded. The templates live in the fixture's scene, so destroying one there shows how the list
 * and the dictionary treat a dead entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "powerups/Consumable.h"
#include "powerups/ConsumableDatabase.h"
#include "support/EngineTest.h"

using namespace platform;
using game::Consumable;
using game::ConsumableDatabase;
using Type = game::Consumable::ConsumableType;

namespace {

// A template whose kind and name are picked per object, which lets a test build catalogues with
// duplicates or with NONE.
class TemplateOfKind : public Consumable {
public:
    TemplateOfKind(Type type, std::string name) : m_Type(type), m_Name(std::move(name)) {}
    ConsumableType GetConsumableType() const override { return m_Type; }
    std::string GetConsumableName() const override { return m_Name; }

private:
    Type m_Type;
    std::string m_Name;
};

class ConsumableDatabaseFixture : public cwtest::GameTest {
protected:

    // The scene owns the result, so the pointer is good only until its object is destroyed.
    TemplateOfKind* Make(Type type, const std::string& name) {
        return scene.CreateObject(name)->AddComponent<TemplateOfKind>(type, name);
    }
    // The shipped order: magnet, multiplier, invincibility, extra life.
    void FillStandard(ConsumableDatabase& db) {
        db.consumbales = {Make(Type::COIN_MAG, "Magnet"), Make(Type::SCORE_MULTIPLAYER, "Multiplier"),
                          Make(Type::INVINCIBILITY, "Invincible"), Make(Type::EXTRALIFE, "ExtraLife")};
    }

    Scene scene;
};

}  // namespace

TEST_F(ConsumableDatabaseFixture, LoadMapsEveryKindAndLookupsOfOtherKindsFindNothing) {
    ConsumableDatabase db;
    FillStandard(db);
    // Before any load there is no dictionary at all, and a lookup answers null instead of failing.
    EXPECT_EQ(ConsumableDatabase::consumablesDict(), nullptr);
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(Type::COIN_MAG), nullptr);

    db.Load();

    ASSERT_NE(ConsumableDatabase::consumablesDict(), nullptr);
    EXPECT_EQ(ConsumableDatabase::consumablesDict()->size(), 4u);
    for (const auto& entry : db.consumbales)
        EXPECT_EQ(ConsumableDatabase::GetConsumbale(entry->GetConsumableType()), entry.get());
    // NONE and MAX_COUNT are values of the enum but have no template behind them.
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(Type::NONE), nullptr);
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(Type::MAX_COUNT), nullptr);
}

TEST_F(ConsumableDatabaseFixture, TheFirstCatalogueLoadedWins) {
    ConsumableDatabase first;
    FillStandard(first);
    ConsumableDatabase second;
    second.consumbales = {Make(Type::COIN_MAG, "OtherMagnet")};

    first.Load();
    // The dictionary already exists, so this load changes nothing: the magnet stays the first
    // one's and the size stays 4, not 1.
    second.Load();
    first.Load();

    EXPECT_EQ(ConsumableDatabase::GetConsumbale(Type::COIN_MAG), first.consumbales[0].get());
    EXPECT_EQ(ConsumableDatabase::consumablesDict()->size(), 4u);
}

TEST_F(ConsumableDatabaseFixture, ContentErrorsAreLoggedAndTheRestOfTheCatalogueLoads) {
    ConsumableDatabase db;
    TemplateOfKind* magnet = Make(Type::COIN_MAG, "Magnet");
    TemplateOfKind* gone = Make(Type::INVINCIBILITY, "Gone");
    db.consumbales = {magnet, Make(Type::COIN_MAG, "SecondMagnet"), Make(Type::NONE, "Nothing"), gone,
                      Make(Type::EXTRALIFE, "ExtraLife")};
    // Destroyed while already in the list, so Load meets a dead reference at index 3. It has no
    // name left to give, and the warning shows only the index.
    scene.DestroyImmediate(&gone->gameObject());
    LogCapture log;

    db.Load();

    EXPECT_EQ(log.CountContaining("two entries of kind COIN_MAG (Magnet and SecondMagnet)"), 1u);
    EXPECT_EQ(log.CountContaining("entry 2 (Nothing) has no real kind"), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unable to load consumable 3."));
    // Of two entries with the same kind, the earlier one is kept.
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(Type::COIN_MAG), magnet);
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(Type::NONE), nullptr);
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(Type::INVINCIBILITY), nullptr);
    // This entry comes after all the bad ones, so finding it proves that Load went on to the end.
    EXPECT_NE(ConsumableDatabase::GetConsumbale(Type::EXTRALIFE), nullptr);
}

TEST_F(ConsumableDatabaseFixture, ATemplateDestroyedAfterLoadingReadsAsMissing) {
    ConsumableDatabase db;
    FillStandard(db);
    db.Load();

    // The dictionary does not keep a template alive: the lookup turns null for this kind and still
    // works for the others.
    scene.DestroyImmediate(&db.consumbales[0]->gameObject());

    EXPECT_EQ(ConsumableDatabase::GetConsumbale(Type::COIN_MAG), nullptr);
    EXPECT_NE(ConsumableDatabase::GetConsumbale(Type::SCORE_MULTIPLAYER), nullptr);
}
