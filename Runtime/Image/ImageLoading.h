#pragma once
// Turning PNG or JPEG bytes held in memory into a picture, and the picture shown in
// place of data that is neither. Any thread, one call at a time per target.

#include <array>
#include <cstddef>
#include <cstdint>

class ImageLoadTarget;
class ImageReference;

// Tries JPEG, then PNG. False for empty, null or undecodable data (the target may then hold a
// partial picture; callers that must show something write the missing-image picture).
bool LoadImageFromMemory(ImageLoadTarget& target, const void* data, size_t size);

// The question-mark picture: 8 x 8 RGB24, red on white, bottom row first.
constexpr int kMissingImageWidth = 8;
constexpr int kMissingImageHeight = 8;
constexpr size_t kMissingImagePictureBytes = kMissingImageWidth * kMissingImageHeight * 3;
// Its 192 bytes.
extern const std::array<uint8_t, kMissingImagePictureBytes> kMissingImagePicture;
// Asks the target for an 8 x 8 RGB24 view and copies the picture in; false when refused.
bool WriteMissingImagePicture(ImageLoadTarget& target);
