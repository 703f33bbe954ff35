// The sound cards of /proc/asound, the devices page's audio list when no
// sound server answers.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Devices/AudioInventory.h"

namespace Orlicat::Fuzz {
namespace {

class NoSoundServer final : public SoundServer
{
public:
    std::optional<QList<SoundServerDevice>> devices() const override { return std::nullopt; }
};

void run(Input input)
{
    static FuzzRoot root;
    root.write(input);
    audioDevices(alsaEndpoints(root.root()));
    readAudio(NoSoundServer(), root.root());
}

const Registration registration{"alsa_cards", run};

} // namespace
} // namespace Orlicat::Fuzz
