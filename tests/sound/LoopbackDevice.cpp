// ALUT opens its device with alcOpenDevice and makes its context with
// alcCreateContext, both called from libalut: the definitions below, in the
// executable, come first for those calls. They hand out a loopback device in
// place of the default one and give its context the format that a loopback
// device must be told, and pass everything else on to OpenAL Soft.
#include "LoopbackDevice.h"

#include "support/LibraryFunction.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

namespace {

bool configured = false;
// The last loopback device handed out; only ever compared, since ALUT closes
// it behind this file's back.
ALCdevice* loopback = nullptr;
std::vector<float> leftChannel;

template <typename Function>
Function extensionFunction(const char* name)
{
    return reinterpret_cast<Function>(alcGetProcAddress(nullptr, name));
}

}  // namespace

extern "C" ALCdevice* alcOpenDevice(const ALCchar* name)
{
    static const auto libraryOpen = libraryFunction<ALCdevice* (*)(const ALCchar*)>("alcOpenDevice");
    if (configured || name)
        return libraryOpen(name);
    static const auto openLoopback = extensionFunction<LPALCLOOPBACKOPENDEVICESOFT>("alcLoopbackOpenDeviceSOFT");
    loopback = openLoopback(nullptr);
    leftChannel.clear();
    return loopback;
}

extern "C" ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes)
{
    static const auto libraryCreate =
        libraryFunction<ALCcontext* (*)(ALCdevice*, const ALCint*)>("alcCreateContext");
    const ALCint format[] = {ALC_FREQUENCY,        LOOPBACK_RATE, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                             ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
    return libraryCreate(device, device == loopback ? format : attributes);
}

void useConfiguredDevice()
{
    configured = true;
}

void mixLoopback(int frames)
{
    static const auto render = extensionFunction<LPALCRENDERSAMPLESSOFT>("alcRenderSamplesSOFT");
    ALCdevice* const device = alcGetContextsDevice(alcGetCurrentContext());
    if (!device || device != loopback) {
        ADD_FAILURE() << "no loopback device to mix on";
        return;
    }
    std::vector<float> stereo(2 * static_cast<std::size_t>(frames));
    render(device, stereo.data(), frames);
    for (std::size_t i = 0; i < stereo.size(); i += 2)
        leftChannel.push_back(stereo[i]);
}

const std::vector<float>& loopbackLeftChannel()
{
    return leftChannel;
}
