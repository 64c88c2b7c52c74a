#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Texture.h"

namespace zandor {

class Image;
class SoundController;

// The settings popup: a sound button and a music button that toggle the two switches and show
// their state, and a close button. Without a sound router (a scene opened on its own, or the
// pause panel's settings in a run that skipped the opening scene) the switches still toggle and
// the buttons repaint; the clicks and the music are skipped with one log line per scene load.
class SettingsPopUp final : public Component {
public:
    // Sprites as "folder/name": [0] sound on, [1] sound off, [2] music on, [3] music off.
    std::vector<std::string> btnImgList;
    Ref<Image> soundImg;
    Ref<Image> musicImg;
    Ref<SoundController> soundController;   // found on creation

    void SoundBtnClick();
    void MusicBtnClick();
    void CloseBtnClick();
    void UI_Update();

    static void describe(TypeBuilder<SettingsPopUp>& type);

protected:
    void onCreate() override;
    void onStart() override;

private:
    SoundController* router();   // logs its absence once per popup
    void show(Image* image, std::size_t sprite);

    std::vector<std::shared_ptr<const Sprite>> m_sprites;   // btnImgList, loaded on creation
    bool m_reportedNoRouter = false;
};

}  // namespace zandor
