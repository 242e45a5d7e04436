#pragma once
// The built-in pipeline of the scene renderer: the textures and views it declares, and its two
// frame sequences written against the function mapper. The single-view sequence draws one view
// (and is what every allocation pass runs); the split-screen sequence draws two to four views
// into one set of targets through the implementation's viewports.

class c3DRendererImplCPP;
class c3DRendererFunctionMapperInterface;

// The 24 built-in textures and views, in declaration order.
void DeclareBuiltInResources(c3DRendererFunctionMapperInterface& mapper);
void RunSingleViewSequence(c3DRendererImplCPP& renderer, c3DRendererFunctionMapperInterface& mapper);
void RunSplitScreenSequence(c3DRendererImplCPP& renderer, c3DRendererFunctionMapperInterface& mapper);
