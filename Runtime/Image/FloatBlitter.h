#pragma once
// The blitter's path for half (RGBAHalf) and float (ARGBFloat) images: conversion to
// and from byte layouts, between half and float, and bilinear scaling of float images.
// Half images are never scaled. Any thread; failures are logged as errors.

struct BlitterImage;

// Entered from BlitImageRaw when either descriptor is half or float.
void BlitFloatImage(const BlitterImage& dst, const BlitterImage& src, int mode);
// Same-size conversions over the overlapping rows and columns.
void BlitIntegerToFloat(const BlitterImage& dst, const BlitterImage& src);
void BlitFloatToInteger(const BlitterImage& dst, const BlitterImage& src);
void BlitFloatToFloat(const BlitterImage& dst, const BlitterImage& src);
// Bilinear scaling between two images of the same 16-byte float descriptor.
void BlitBilinearFloat(const BlitterImage& dst, const BlitterImage& src);
void ReportUnsupportedFloatScaling(const BlitterImage& dst, const BlitterImage& src);
