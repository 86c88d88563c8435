/*
 * Feeds PNG bytes to DecodeImage and checks both outcomes: an image of the right size, or one
 * whose IsOk() is false. Each test holds its own wxInitializer, because the toolkit has to be up
 * while images are decoded.
 */
#include <gtest/gtest.h>
#include <wx/init.h>

#include <vector>

#include "platform/ui/wx/Images.h"
#include "res/Images.h"

namespace {

using ui::wx::DecodeImage;

TEST(WxImages, ResourcePngsDecodeToTheirSize) {
    wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    const ui::ImageResource wizard{156, 126, 126, images::wizard_picture,
                                   images::wizard_picture_size};
    const wxImage image = DecodeImage(wizard);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 126);
    EXPECT_EQ(image.GetHeight(), 126);
}

TEST(WxImages, BytesThatAreNoPngGiveNoImage) {
    wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    // A PNG cut short after its header, and bytes that were never one.
    std::vector<unsigned char> cut(images::wizard_picture, images::wizard_picture + 40);
    // sizeof counts the terminating zero, so the second resource has 21 bytes. The third has the
    // same pointer with a size of 0.
    const unsigned char garbage[] = "not a picture at all";
    const ui::ImageResource resources[] = {
        {1, 126, 126, cut.data(), cut.size()},
        {2, 10, 10, garbage, sizeof garbage},
        {3, 10, 10, garbage, 0},
    };
    for (const ui::ImageResource& r : resources) {
        EXPECT_FALSE(DecodeImage(r).IsOk()) << r.id;
    }
}

}  // namespace
