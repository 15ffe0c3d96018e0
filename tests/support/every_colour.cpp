// An image that holds every 24-bit BGR colour once.
#include "tests/support/every_colour.h"

cv::Mat everyColour(int width) {
    cv::Mat image(kColours / width, width, CV_8UC3);
    uchar* p = image.ptr<uchar>(0);
    for (int i = 0; i < kColours; ++i, p += 3) {
        p[0] = i & 0xff;
        p[1] = (i >> 8) & 0xff;
        p[2] = i >> 16;
    }
    return image;
}
