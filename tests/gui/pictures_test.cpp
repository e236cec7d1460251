// The window's pictures, decoded on a worker while the program starts: the
// same pixels as decoding them on the spot, whichever comes first.
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include "gui/resources.h"
#include "widgets/pictures.h"

namespace perimax::testing {
namespace {

QImage onTheSpot(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(Pictures, PreloadedOrNotTheSamePixelsAndEachHandedOutOnce)
{
    perimaxInitResources();
    startPicturePreload(firstPaintPictures());
    startPicturePreload(firstPaintPictures()); // a second start changes nothing

    const QStringList paths{":/pictures/app_button.png", ":/pictures/background.jpg",
                            ":/pictures/nav/10.png", ":/pictures/large/18.png",
                            ":/pictures/perimax_48.png"};
    // Asked for in an order of their own, the last listed first.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        const QImage first = pictureImage(*it);
        ASSERT_FALSE(first.isNull()) << it->toStdString();
        EXPECT_EQ(first.convertToFormat(QImage::Format_ARGB32_Premultiplied), onTheSpot(*it))
            << it->toStdString();
        // The preloaded copy went with the first; the next is decoded anew.
        EXPECT_EQ(pictureImage(*it).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  onTheSpot(*it));
    }
    EXPECT_FALSE(picture(QStringLiteral(":/pictures/nav/00.png")).isNull());
    EXPECT_TRUE(pictureImage(QStringLiteral(":/pictures/nav/99.png")).isNull());
    EXPECT_TRUE(picture(QStringLiteral(":/pictures/none.png")).isNull());
}

} // namespace
} // namespace perimax::testing
