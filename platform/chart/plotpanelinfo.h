// The published properties every chart has, windowed or not, described
// once for both classes.
#pragma once

#include "platform/chart/plotpanel.h"
#include "platform/graphics/color.h"
#include "platform/rtl/published.h"

namespace charts {

// Registers a chart class's published properties with the class builder it is given. C is a
// template parameter and each entry takes the address of C's own members, so one list serves
// classes that need not share a base. C must offer a getter and a setter under the names used
// here, and for the events at the end a single accessor. A missing or renamed member stops the
// build where the template is instantiated, not at run time.
template <class C>
void DescribePlotPanel(rtl::TClassBuilder<C>& c) {
  c.Property("AxisVisible", &C::AxisVisible, &C::SetAxisVisible).Default(true);
  c.Property("BackWall", &C::BackWall, &C::SetBackWall);
  // Colour entries pass their type info explicitly. This one is also marked as not stored, where
  // the two gradient colours carry a default instead.
  c.Property("BackWallColor", &C::BackWallColor, &C::SetBackWallColor)
      .Type(gfx::TypeInfoColor())
      .Stored(false);
  c.Property("BottomAxis", &C::BottomAxis, &C::SetBottomAxis);
  c.Property("BottomWall", &C::BottomWall, &C::SetBottomWall);
  c.Property("BufferedDisplay", &C::BufferedDisplay, &C::SetBufferedDisplay).Default(false);
  c.Property("Chart3DPercent", &C::Chart3DPercent, &C::SetChart3DPercent).Default(15);
  c.Property("Foot", &C::Foot, &C::SetFoot);
  c.Property("GradientEndColor", &C::GradientEndColor, &C::SetGradientEndColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clYellow);
  c.Property("GradientStartColor", &C::GradientStartColor, &C::SetGradientStartColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clWhite);
  c.Property("GradientVisible", &C::GradientVisible, &C::SetGradientVisible).Default(false);
  c.Property("LeftAxis", &C::LeftAxis, &C::SetLeftAxis);
  c.Property("LeftWall", &C::LeftWall, &C::SetLeftWall);
  c.Property("Legend", &C::Legend, &C::SetLegend);
  c.Property("PrintMarginBottom", &C::PrintMarginBottom, &C::SetPrintMarginBottom).Default(15);
  c.Property("PrintMarginLeft", &C::PrintMarginLeft, &C::SetPrintMarginLeft).Default(15);
  c.Property("PrintMarginRight", &C::PrintMarginRight, &C::SetPrintMarginRight).Default(15);
  c.Property("PrintMarginTop", &C::PrintMarginTop, &C::SetPrintMarginTop).Default(15);
  c.Property("PrintProportional", &C::PrintProportional, &C::SetPrintProportional).Default(true);
  c.Property("RightAxis", &C::RightAxis, &C::SetRightAxis);
  c.Property("SubFoot", &C::SubFoot, &C::SetSubFoot);
  c.Property("SubTitle", &C::SubTitle, &C::SetSubTitle);
  c.Property("Title", &C::Title, &C::SetTitle);
  c.Property("TopAxis", &C::TopAxis, &C::SetTopAxis);
  c.Property("View3D", &C::View3D, &C::SetView3D).Default(true);
  c.Property("View3DOptions", &C::View3DOptions, &C::SetView3DOptions);
  c.Property("View3DWalls", &C::View3DWalls, &C::SetView3DWalls).Default(true);
  // Events are registered through one member each, without the separate setter that the properties
  // above pass.
  c.Property("OnScroll", &C::OnScroll);
  c.Property("OnUndoZoom", &C::OnUndoZoom);
  c.Property("OnZoom", &C::OnZoom);
}

}  // namespace charts
