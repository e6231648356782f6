// The global configuration: which entries are kept, the gift order and
// pages, and when the cached file and its version are replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../login/LoginSupport.h"
#include "account/ConfigModel.h"
#include "net/gateway/Command.h"
#include "storage/ConfigFile.h"
#include "storage/LocalDataManager.h"
#include "table/MainGameManager.h"

namespace {

// Collection items, gifts, (unused), phrases; two gifts, one phrase and one
// item are not to be kept (too short or state other than 1).
JSONNode sampleConfig() {
    // Gift entries hold id, price, image and state. The two that must be dropped, 900 without a
    // state and 800 with state 2, are also the dearest, so keeping either would put it at the
    // front of the sorted list.
    return JSONNode::parse(R"([
        [[1, "item_a", 1], [2, "item_b", 0], [3, "item_c"]],
        [[10, 100, "g100", 1], [11, 500, "g500", 1], [12, 300, "g300", 1], [13, 900, "g900"], [14, 800, "g800", 2]],
        [],
        [[1, "สวัสดี", 1], [2, "bye", 1], [3, "gone", 0]]
    ])");
}

// Returns prices in the model's own order, so one comparison checks both which gifts were kept and
// how they are sorted.
std::vector<int32_t> prices() {
    std::vector<int32_t> out;
    for (const GiftConfig& g : ConfigModel::getInstance()->getGiftConfigs()) out.push_back(g.getGiftPrice());
    return out;
}

class ConfigModelTest : public ::testing::Test {
protected:
    // The model, the request queue and the game manager are singletons that outlive a test, so
    // entries, requests and the updated flag are reset here.
    void SetUp() override {
        RequestController::getInstance()->clear();
        MainGameManager::getInstance()->setConfigsUpdated(false);
        model()->init();
    }
    void TearDown() override { RequestController::getInstance()->clear(); }
    static ConfigModel* model() { return ConfigModel::getInstance(); }

    // The version the request carries.
    static int sentVersion() {
        // The version is the first argument of the oldest queued request. An empty queue records a
        // failure and gives -1 instead of dereferencing null.
        const Command* c = RequestController::getInstance()->frontCommand();
        EXPECT_NE(c, nullptr);
        return c ? c->getArguments()[0].get<int>() : -1;
    }
    // Hands the model a server result directly: an array of version, an empty list and the
    // configuration.
    static void reply(int version, const JSONNode& configuration) {
        model()->processResult("loadGlobalConfigsAll", JSONNode::array({version, JSONNode::array(), configuration}),
                               nullptr);
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it exists for
    // the whole test.
    login_support::WritableFolder folder_;
};

TEST_F(ConfigModelTest, KeepsCompleteEntriesInUseAndOrdersGiftsByPrice) {
    ASSERT_TRUE(model()->update(sampleConfig()));
    EXPECT_EQ(prices(), (std::vector<int32_t>{500, 300, 100}));
    ASSERT_TRUE(model()->getGiftConfig(0, 1));
    // Page first, then the place in that page: the second dearest gift is the one at 300.
    EXPECT_EQ(model()->getGiftConfig(0, 1)->getGiftImgID(), "g300");
    EXPECT_FALSE(model()->getGiftConfig(1, 0));
    EXPECT_FALSE(model()->getGiftConfig(0, 5)) << "an index beyond the page is not the next page's gift";
    ASSERT_EQ(model()->getChatMsgConfigs().size(), 2u);
    EXPECT_EQ(model()->getChatMsgConfig(0)->getMsgStr(), "สวัสดี");
    EXPECT_FALSE(model()->getChatMsgConfig(2));
    ASSERT_EQ(model()->getCollectConfigs().size(), 1u);
    // Items are looked up by id, not position: id 1 is the only one kept, and id 2 with state 0
    // gives nothing.
    EXPECT_EQ(model()->getCollectConfig(1)->getIcon(), "item_a");
    EXPECT_FALSE(model()->getCollectConfig(2));

    EXPECT_FALSE(model()->update(JSONNode("not a list")));
    EXPECT_EQ(prices(), (std::vector<int32_t>{500, 300, 100})) << "a configuration that is not an array changes nothing";
}

TEST_F(ConfigModelTest, NewerVersionIsAppliedSavedAndAnnouncedEqualVersionChangesNothing) {
    LocalDataManager::getInstance()->saveConfigVersion(3);
    ASSERT_TRUE(ConfigFile::write(nlohmann::json::parse(R"([[], [[1, 50, "old", 1]], [], []])")));
    // The stored version counts only together with a readable file, so both are prepared for the
    // request to carry 3.
    ASSERT_TRUE(model()->loadLocal());
    model()->loadConfigs();
    EXPECT_EQ(sentVersion(), 3);

    reply(3, sampleConfig());
    // The reply held different gifts, yet the old price of 50 remains, so an equal version is
    // ignored whatever it contains.
    EXPECT_EQ(prices(), std::vector<int32_t>{50});
    EXPECT_FALSE(MainGameManager::getInstance()->getConfigsUpdated());

    reply(4, JSONNode());  // a null configuration: nothing changes, no version stored
    EXPECT_EQ(prices(), std::vector<int32_t>{50});
    EXPECT_EQ(LocalDataManager::getInstance()->readConfigVersion(), 3);

    reply(4, sampleConfig());
    EXPECT_EQ(prices(), (std::vector<int32_t>{500, 300, 100}));
    EXPECT_EQ(LocalDataManager::getInstance()->readConfigVersion(), 4);
    EXPECT_TRUE(MainGameManager::getInstance()->getConfigsUpdated());
    // Empties the model first, so the prices checked next can only come from the file.
    model()->init();
    ASSERT_TRUE(model()->loadLocal()) << "the saved file is read back at the next sign-in";
    EXPECT_EQ(prices(), (std::vector<int32_t>{500, 300, 100}));
}

TEST_F(ConfigModelTest, LostOrDamagedFileAsksForEverythingAgain) {
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "lost");
        model()->init();
        std::filesystem::remove(ConfigFile::localPath());
        // Both paths are cleared so that no copy from the previous pass is left.
        std::filesystem::remove(ConfigFile::tempPath());
        if (damaged) std::ofstream(ConfigFile::localPath()) << "garbage";
        LocalDataManager::getInstance()->saveConfigVersion(7);
        EXPECT_FALSE(model()->loadLocal());
        // Drops earlier requests, since sentVersion looks at the front of the queue.
        RequestController::getInstance()->clear();
        model()->loadConfigs();
        // Version 7 is still stored, but without its file the request must carry 0.
        EXPECT_EQ(sentVersion(), 0);
        // The reply equals the stored version and is applied all the same, because after a failed
        // load the model no longer counts as having version 7.
        reply(7, sampleConfig());
        EXPECT_EQ(prices(), (std::vector<int32_t>{500, 300, 100}));
        EXPECT_TRUE(ConfigFile::read().has_value());
    }
}

TEST_F(ConfigModelTest, FailedWriteKeepsTheOldVersion) {
    LocalDataManager::getInstance()->saveConfigVersion(2);
    // A folder where the file belongs: the rename cannot replace it.
    std::filesystem::create_directories(ConfigFile::localPath());
    reply(5, sampleConfig());
    // The version may advance only after the file is written; storing 5 here would describe a
    // configuration that is not on disk.
    EXPECT_EQ(LocalDataManager::getInstance()->readConfigVersion(), 2);
    EXPECT_EQ(prices(), (std::vector<int32_t>{500, 300, 100})) << "this session still uses what arrived";
}

}  // namespace
