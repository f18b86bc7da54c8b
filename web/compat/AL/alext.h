#pragma once
// Emscripten's OpenAL has no alext.h: the few OpenAL Soft extension names the audio backend refers
// to. It asks for each extension before using it, and the browser's OpenAL has none of them, so
// they are only names here.
#include <AL/al.h>
#include <AL/alc.h>

#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_SHORT_SOFT 0x1402
#define ALC_STEREO_SOFT 0x1501
typedef ALCdevice*(ALC_APIENTRY* LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void(ALC_APIENTRY* LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
typedef void(ALC_APIENTRY* LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void(ALC_APIENTRY* LPALCDEVICERESUMESOFT)(ALCdevice* device);
