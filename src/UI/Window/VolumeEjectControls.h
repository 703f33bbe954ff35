#pragma once

#include "Readings/Mounts.h"

#include <QList>

#include <functional>
#include <memory>

class QWidget;

namespace Orlicat {

// What a page's storage rows need of volume ejection: a button beside an
// external volume and the outcome under it, with the state of the ejections
// started from the page. Each visit of a page makes a fresh one, so a page
// shown anew starts without outcomes.
class VolumeEjectControls
{
public:
    virtual ~VolumeEjectControls() = default;

    // The eject button for `volume`.
    virtual QWidget *makeButton(const ExternalVolume &volume, QWidget *parent) = 0;
    // The outcome line for `volume`; empty while there is nothing to say.
    virtual QWidget *makeResult(const ExternalVolume &volume, QWidget *parent) = 0;
    // Forgets the outcomes of volumes no longer listed.
    virtual void prune(const QList<ExternalVolume> &listed) = 0;
};

using VolumeEjectControlsFactory = std::function<std::unique_ptr<VolumeEjectControls>()>;

} // namespace Orlicat
