#ifndef KAVREL_TOOLS_OGGWRITER_H
#define KAVREL_TOOLS_OGGWRITER_H

// Ogg Vorbis encoding of a stereo track with libvorbisenc. The stream's serial
// number is fixed and the encoder has no randomness of its own, so the same
// track always gives the same bytes. The stream ends on the exact number of
// samples of the track (its last granule position), which loops rely on.

#include "Dsp.h"

#include <string>

// quality: libvorbis's VBR scale, -0.1 to 1.0. Creates the file's folders;
// false (after a message on standard error) when the file cannot be written.
bool writeOggVorbis(const std::string& path, const Signal& left, const Signal& right, int rate, float quality);

#endif
