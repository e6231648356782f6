/*
 * Pins down how the JSON readers convert values, what they return when a value is absent or
 * unusable, and which error code lets a reply pass. The nodes are parsed from literals, so no
 * server or fixture is involved.
 */
#include "common/JSONHelper.h"

#include <gtest/gtest.h>

#include "common/ErrorHandler.h"
#include "engine/Log.h"

TEST(JSONHelper, ReadersFallBackToTheDefault) {
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; a reader going
    // through double would give ...992.
    const JSONNode n = JSONNode::parse(R"({"i":42,"f":3.9,"s":"17","big":"9007199254740993","neg":-5,
        "t":true,"txt":"hi","bad":"12x","arr":[1,2],"obj":{"a":1},"nul":null})");
    EXPECT_EQ(JSONHelper::optInt(n, "i"), 42);
    // A fraction is cut, not rounded. Numeric text such as "17" converts, while "12x" is refused
    // as a whole instead of being read as 12.
    EXPECT_EQ(JSONHelper::optInt(n, "f"), 3);
    EXPECT_EQ(JSONHelper::optInt(n, "s"), 17);
    EXPECT_EQ(JSONHelper::optInt(n, "bad", -1), -1);
    EXPECT_EQ(JSONHelper::optInt(n, "missing", 9), 9);
    EXPECT_EQ(JSONHelper::optInt64(n, "big"), 9007199254740993LL) << "exact beyond double precision";
    EXPECT_EQ(JSONHelper::optLong(n, "neg"), -5);
    EXPECT_EQ(JSONHelper::optString(n, "txt"), "hi");
    EXPECT_EQ(JSONHelper::optString(n, "i"), "42");
    EXPECT_EQ(JSONHelper::optString(n, "nul", "d"), "d");
    EXPECT_EQ(JSONHelper::optString(n, "missing"), "");
    EXPECT_TRUE(JSONHelper::optBool(n, "t"));
    EXPECT_TRUE(JSONHelper::optBool(n, "missing", true));
    EXPECT_TRUE(JSONHelper::opt(n, "missing").is_null());
    EXPECT_EQ(JSONHelper::optJSONArray(n, "arr").size(), 2u);
    EXPECT_TRUE(JSONHelper::optJSONArray(n, "obj").is_null());
    EXPECT_EQ(JSONHelper::optFirstJSONNode(JSONHelper::opt(n, "arr")), 1);
    EXPECT_TRUE(JSONHelper::optFirstJSONNode(JSONNode::array()).is_null());
}

TEST(JSONHelper, PositionalReadersGuardTheIndex) {
    const JSONNode a = JSONNode::parse(R"([0,"123456789012",[5],"x"])");
    EXPECT_EQ(JSONHelper::nodeToInt64(a[1]), 123456789012LL);
    EXPECT_EQ(JSONHelper::nodeToInt64(a[3]), 0);
    EXPECT_EQ(JSONHelper::optInt(a, 0, -1), 0);
    EXPECT_EQ(JSONHelper::optInt(a, 9, -1), -1);
    EXPECT_EQ(JSONHelper::optInt(a, -1, -1), -1);
    EXPECT_EQ(JSONHelper::optJSONArray(a, 2), JSONNode::array({5}));
    EXPECT_EQ(JSONHelper::optInt(JSONNode::object(), 0, 7), 7);
    // Written as a subtraction because 9223372036854775808 does not fit in a long long before the
    // minus sign is applied.
    EXPECT_EQ(JSONHelper::int64ToString(-9223372036854775807LL - 1), "-9223372036854775808");
}

TEST(ErrorHandler, CheckErrorAcceptsOnlyCodeZero) {
    engine::LogCapture capture;
    EXPECT_TRUE(ErrorHandler::checkError("loadGift", JSONNode::parse(R"({"errorcode":0})")));
    EXPECT_FALSE(ErrorHandler::checkError("loadGift", JSONNode::parse(R"({"errorcode":12})")));
    // Without an errorcode the check reports -1, so an absent code fails instead of passing as
    // zero.
    EXPECT_FALSE(ErrorHandler::checkError("slot", JSONNode::object()));
    EXPECT_TRUE(capture.contains("On Error of Command:loadGift, Code:12"));
    EXPECT_TRUE(capture.contains("On Error of Command:slot, Code:-1"));
}
