// A wrapper that picks its kit itself: that choice belongs to the app.
#include "kits/ads/local_ad_kit.h"
