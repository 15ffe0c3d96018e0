// Which colour masks stand in for a mixed method.
#include "stereo/mask_channels.h"

namespace stereo {

MaskChannels fallbackChannels(AnaglyphMethod method) {
    switch (method) {
        case AnaglyphMethod::AmberBlueDubois:
            return kAmberBlueChannels;
        case AnaglyphMethod::GreenMagentaDubois:
            return kGreenMagentaChannels;
        case AnaglyphMethod::RedCyanDubois:
        case AnaglyphMethod::RedCyanHalf:
        case AnaglyphMethod::RedCyanOptimized:
            break;
    }
    return kRedCyanChannels;
}

}  // namespace stereo
