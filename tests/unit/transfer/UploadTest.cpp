// The avatar upload: reply reading, the server's refusals, and a picture
// uploaded then fetched back.
#include <gtest/gtest.h>

#include "TransferFixture.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "common/Messages.h"
#include "net/transfer/DynamicImage.h"
#include "net/transfer/TransferUtil.h"

namespace transfertest {
namespace {

TEST(UploadReply, OnlyADecimalIdAbove100Counts) {
    struct Case {
        const char* reply;
        const char* id;
    } cases[] = {{"0|123", "123"}, {" 0|123\r\n", "123"}, {"3|x", ""},  {"0123", ""}, {"", ""},
                 {"0|abc", ""},    {"0|http://a", ""},   {"0|100", ""}, {"0|", ""},   {"|123", ""}};
    for (const Case& c : cases) EXPECT_EQ(UploadManager::iconIdFromReply(c.reply), c.id) << c.reply;
}

class UploadFixture : public TransferFixture {
protected:
    // Uploads the bytes as the local user's picture; true on success.
    bool upload(const std::string& bytes, int64_t uid, int64_t sid) {
        const std::string path = folder(Constants::FOLDER_CUSTOM) + Constants::CUSTOM_ICON_FILENAME;
        write(path, bytes);
        int success = 0, fail = 0;
        auto* nc = engine::NotificationCenter::getInstance();
        nc->addObserver(this, [&](engine::Ref*) { ++success; }, Messages::ICON_UPLOAD_SUCCESS);
        nc->addObserver(this, [&](engine::Ref*) { ++fail; }, Messages::ICON_UPLOAD_FAIL);
        UploadManager::getInstance()->addUploadTask(
            new UploadTask(TransferUtil::ICON_UPLOAD_URL(), path, std::to_string(uid), std::to_string(sid)));
        const bool done = frameUntil(
            [&] {
                UploadManager::getInstance()->waitForResults(1, std::chrono::milliseconds(20));
                return success + fail > 0;
            },
            1000);
        nc->removeAllObservers(this);
        EXPECT_TRUE(done);
        return success == 1;
    }
};

TEST_F(UploadFixture, AnUploadedPictureBecomesTheIconAndIsServedBack) {
    const auto [uid, sid] = guest("dev-a");
    UserModel::getInstance()->initUser();
    User* user = UserModel::getInstance()->getUser();
    user->setIcon("3");
    const std::string picture = pngBytes(120, 80);
    ASSERT_TRUE(upload(picture, uid, sid));
    const std::string id = user->getIcon();
    EXPECT_GT(std::stoll(id), 100);
    EXPECT_EQ(store_->user(uid)->avatar, id);
    EXPECT_EQ(*store_->uploadedIcon(std::stoll(id)), picture);

    auto view = DynamicImage::createDynamicImage("avatar_default", 1.0f, engine::Size(60, 60));
    view->setCustomImgData(id, false);
    ASSERT_TRUE(frameUntil([&] { return !view->getShownFile().empty(); }));
    EXPECT_EQ(testsupport::readBytes(view->getShownFile()), picture);

    // A second upload gets a new id.
    ASSERT_TRUE(upload(pngBytes(50, 50), uid, sid));
    EXPECT_GT(std::stoll(user->getIcon()), std::stoll(id));
}

TEST_F(UploadFixture, TheServerRefusesWithACodeAndStoresNothing) {
    const auto [uid, sid] = guest("dev-a");
    UserModel::getInstance()->initUser();
    UserModel::getInstance()->getUser()->setIcon("3");
    EXPECT_FALSE(upload(pngBytes(40, 40), uid, sid + 1));
    EXPECT_FALSE(upload("GIF89a not ours", uid, sid));
    EXPECT_FALSE(upload(pngBytes(40, 40) + std::string(2u << 20, 'x'), uid, sid));
    EXPECT_EQ(UserModel::getInstance()->getUser()->getIcon(), "3");
    EXPECT_EQ(store_->uploadedIconCount(), 0);
    EXPECT_EQ(store_->user(uid)->avatar, "0");

    // What each refusal says, asked directly.
    httplib::Client client("127.0.0.1", web_->port());
    auto post = [&](const std::string& sidText, const std::string& bytes) {
        httplib::MultipartFormDataItems items = {{"uid", std::to_string(uid), "", ""},
                                                 {"sid", sidText, "", ""},
                                                 {"file", bytes, "a.jpg", "image/jpeg"}};
        auto res = client.Post("/icon/Upload.php", items);
        return res ? res->body : std::string("no reply");
    };
    EXPECT_EQ(post(std::to_string(sid + 1), pngBytes(8, 8)), "2|session invalid");
    EXPECT_EQ(post(std::to_string(sid), "<html>"), "3|not a PNG or JPEG picture");
    EXPECT_EQ(post(std::to_string(sid), pngBytes(8, 8) + std::string(1020u << 10, 'x')), "4|file too large");
    EXPECT_EQ(post(std::to_string(sid), pngBytes(8, 8) + std::string(2u << 20, 'x')), "4|file too large");
    EXPECT_EQ(post("12x", pngBytes(8, 8)), "1|uid and sid must be numbers");
    EXPECT_EQ(store_->uploadedIconCount(), 0);
}

}  // namespace
}  // namespace transfertest
