#pragma once
// A display holder for a power-up in the menus: its count and its picture. The screens that use
// it fill both; it has no behaviour of its own, so it has no source file.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace game {

class ConsumableIcon : public platform::Component {
public:
    platform::Ref<platform::Text> numberTxt;
    platform::Ref<platform::Image> iconImg;
};

}  // namespace game
