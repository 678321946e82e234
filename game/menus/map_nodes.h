#pragma once
// The points of the map's level nodes, in level order, and the end mark:
// written once for the menus, which place their node buttons on them, and
// for the content build, which draws the route through them on the map
// pictures. It includes nothing, so that the content tools can use it too.

struct MapNodePoint {
    int x;
    int y;
};

// 103 points and the end mark (-1, -1): nodes 0 to 51 lie on the first map
// page, nodes 52 to 102 on the second. Map-picture coordinates: a node
// stands at (x - 200, y - 140) in its menu.
constexpr int kMapNodePointCount = 104;
constexpr int kMapNodesOnFirstPage = 52;
inline constexpr MapNodePoint kMapNodePoints[kMapNodePointCount] = {
    {26, 24},   {50, 18},   {75, 15},   {99, 17},   {122, 27},  {136, 46},  {138, 69},  {128, 91},
    {111, 109}, {92, 125},  {72, 140},  {54, 157},  {38, 176},  {34, 198},  {43, 219},  {60, 237},
    {79, 251},  {100, 257}, {118, 240}, {124, 220}, {132, 196}, {140, 173}, {152, 151}, {171, 137},
    {195, 136}, {217, 146}, {232, 163}, {230, 184}, {214, 204}, {198, 223}, {188, 244}, {191, 268},
    {202, 288}, {219, 306}, {238, 322}, {259, 334}, {283, 340}, {305, 336}, {326, 323}, {342, 305},
    {357, 285}, {367, 263}, {367, 240}, {355, 220}, {336, 203}, {317, 188}, {306, 168}, {313, 145},
    {326, 124}, {345, 110}, {369, 105}, {394, 108}, {10, 102},  {33, 92},   {57, 90},   {80, 98},
    {96, 112},  {107, 131}, {104, 152}, {93, 172},  {79, 192},  {60, 208},  {43, 227},  {33, 248},
    {35, 270},  {47, 291},  {64, 305},  {83, 315},  {103, 314}, {120, 301}, {134, 280}, {145, 258},
    {157, 236}, {170, 215}, {184, 194}, {202, 177}, {225, 171}, {247, 179}, {266, 194}, {275, 214},
    {267, 236}, {251, 255}, {233, 272}, {214, 289}, {201, 309}, {201, 329}, {220, 342}, {243, 354},
    {265, 362}, {289, 368}, {314, 367}, {336, 361}, {355, 345}, {369, 325}, {376, 302}, {381, 276},
    {382, 251}, {381, 228}, {379, 202}, {376, 178}, {372, 154}, {362, 131}, {350, 110}, {-1, -1}};
static_assert(kMapNodePoints[kMapNodePointCount - 1].x == -1, "the table ends with its mark");

constexpr int kMapNodeOffsetX = -200;
constexpr int kMapNodeOffsetY = -140;
