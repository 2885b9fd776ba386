#include "shapebook/script_fragments.h"

#include <charconv>
#include <string_view>

namespace marvane::shapebook {
namespace {

struct FragmentText {
  int family;
  int slot;
  std::string_view text;  // marks {nnn} (a text entry) and {name} (a fixed message) stand for
                          // the error texts
};

// The statements are the interpreter's language and are passed on exactly as they stand here,
// oddities included (a trailing blank in 7.1, the unbalanced bracket at the end of 9.0).
constexpr FragmentText
    kFragments[] =
        {
            {1, 0, R"frag(v10=(2*(v5));if10>3;error)frag"},
            {1, 1,
             R"frag({371};else;endif;if10>4;error{371};else;endif;l1Y(v2);l2X((v1)+(v3));l3Y((v2)+(v4));l4X(v1);c1l1l2r(v5);c2l2-l3r(v5);c3-l3-l4r(v5);c4-l4l1r(v5);p21X((v1)+((v3)/2))Y(v2);p22X((v1)+(v3))Y((v2)+((v4)/2));p23X((v1)+((v3)/2))Y((v2)+(v4));p24X(v1)Y((v2)+((v4)/2));p2c1l1;p3c1l2;p4c2l2;p5c2l3;p6c3l3;p7c3l4;p8c4l4;p9c4l1;startp21;movep2c1p3p22p4c2p5p23p6c3p7p24p8c4p9p21;end;)frag"},
            {1, 2,
             R"frag({370};else;endif;if10>4;error{370};else;endif;l1Y(v2);l2X((v1)+(v3));l3Y((v2)+(v4));l4X(v1);p11l1l2;c1p11r-(v5);p12l2l3;c2p12r-(v5);p13l3l4;c3p13r-(v5);p14l4l1;c4p14r-(v5);p21X((v1)+((v3)/2))Y(v2);p22X((v1)+(v3))Y((v2)+((v4)/2));p23X((v1)+((v3)/2))Y((v2)+(v4));p24X(v1)Y((v2)+((v4)/2));p2c1l1;p3c1-l2;p4c2l2;p5c2l3;p6c3-l3;p7c3l4;p8c4-l4;p9c4-l1;startp21;movep2p3p22p4p5p23p6p7p24p8p9p21;end;)frag"},
            {1, 3,
             R"frag({371};else;endif;if10>4;error{371};else;endif;l1Y(v2);l2X((v1)+(v3));l3Y((v2)+(v4));l4X(v1);p11l1l2;c1p11r-(v5);p12l2l3;c2p12r-(v5);p13l3l4;c3p13r-(v5);p14l4l1;c4p14r-(v5);p21X((v1)+((v3)/2))Y(v2);p22X((v1)+(v3))Y((v2)+((v4)/2));p23X((v1)+((v3)/2))Y((v2)+(v4));p24X(v1)Y((v2)+((v4)/2));p2c1l1;p3c1-l2;p4c2l2;p5c2l3;p6c3-l3;p7c3l4;p8c4-l4;p9c4-l1;startp21;movep2c1p3p22p4c2p5p23p6c3p7p24p8c4p9p21;end;)frag"},
            {1, 4,
             R"frag(v6=((v5)*(sin(45)));v10=(2*(v6));if10>3;error{373};else;endif;if10>4;error{373};else;endif;l1Y(v2);l2X((v1)+(v3));l3Y((v2)+(v4));l4X(v1);p11l1l2;c1p11r-(v6);p12l2l3;c2p12r-(v6);p13l3l4;c3p13r-(v6);p14l4l1;c4p14r-(v6);p21X((v1)+((v3)/2))Y(v2);p22X((v1)+(v3))Y((v2)+((v4)/2));p23X((v1)+((v3)/2))Y((v2)+(v4));p24X(v1)Y((v2)+((v4)/2));p2c1l1;p3c1-l2;p4c2l2;p5c2l3;p6c3-l3;p7c3l4;p8c4-l4;p9c4-l1;p32r(v5)a-45p2;p33r(v5)a-45p3;p34r(v5)a45p4;p35r(v5)a45p5;p36r(v5)a135p6;p37r(v5)a135p7;p38r(v5)a225p8;p39r(v5)a225p9;startp21;movep2p32p33p3p22p4p34p35p5p23p6p36p37p7p24p8p38p39p9p21;end;)frag"},
            {1, 5,
             R"frag(l1Y(v2);l2X((v1)+(v3));l3Y((v2)+(v4));l4X(v1);p21X((v1)+((v3)/2))Y(v2);p22X((v1)+(v3))Y((v2)+((v4)/2));p23X((v1)+((v3)/2))Y((v2)+(v4));p24X(v1)Y((v2)+((v4)/2));p2l1l2;p3l2l3;p4l3l4;p5l4l1;startp21;movep2p22p3p23p4p24p5p21;end;)frag"},
            {2, 0,
             R"frag(v0=0;v10=((v3)-(4*(v7)));if10<0;ERROR{371};ELSE;ENDIF;v10=((v4)-(4*(v7)));if10<0;ERROR{371};ELSE;ENDIF;v10=((v3)-(v5));if10<0;ERROR{352};ELSE;ENDIF;v10=((v4)-(v6));if10<0;ERROR{352};ELSE;ENDIF;v10=((v5)-(2*(v7)));if10<0;ERROR{371};ELSE;ENDIF;v10=((v6)-(2*(v7)));if10<0;ERROR{371};ELSE;ENDIF;)frag"},
            {2, 1,
             R"frag(l1y(v2);l2l1i(v4);l3x(v1);l4l3i-(v3);l5l2i-(v6);l6l4i(v5);p1x((v1)+((v3)/2))y(v2);p12x(v1)y((v2)+((v4)/2));STARTp1;if 7>0;c1l1-l3r(v7);c2l1l4r(v7);c3l4-l5r(v7);c4-l5l6r-(v7);c5l6-l2r(v7);c6-l2-l3r(v7);p2l1c2;p3l4c2;p4l4c3;p5l5c3;p6l5c4;p7l6c4;p8l6c5;p9l2c5;p10l2c6;p11l3c6;p13l3c1;p14l1c1;MOVEp2c2p3p4c3p5p6c4p7p8c5p9p10c6p11p12p13c1p14p1;else;p15l1l4;p16l4l5;p17l5l6;p18l6l2;p19l2l3;p20l1l3;MOVEp15p16p17p18p19p12p20p1;endif;END;)frag"},
            {2, 2,
             R"frag(l1y(v2);l2l1i(v4);l3x(v1);l4l3i-(v3);l5l1i((v4)/2);l6l4i(v5);l7l5i-((v6)/2);l8l5i((v6)/2);p1x((v1)+((v3)/2))y(v2);p8l6l5;p17l3l5;p20x((v1)+((v3)/2))y((v2)+(v4));STARTp1;if 7>0;c1l1-l3r(v7);c2l1l4r(v7);c3l4-l7r(v7);c4-l7l6r-(v7);c5l6l8r-(v7);c6l8l4r(v7);c7l4-l2r(v7);c8-l2-l3r(v7);p2l1c2;p3l4c2;p4l4c3;p5l7c3;p6l7c4;p7l6c4;p9l6c5;p10l8c5;p11l8c6;p12l4c6;p13l4c7;p14l2c7;p15l2c8;p16l3c8;p18l3c1;p19l1c1;MOVEp2c2p3p4c3p5p6c4p7p8p9c5p10p11c6p12p13c7p14p20p15c8p16p17p18c1p19p1;else;p21l1l4;p22l4l7;p23l6l7;p24l6l8;p25l8l4;p26l2l4;p27l2l3;p28l1l3;MOVEp21p22p23p8p24p25p26p20p27p17p28p1;endif;END;)frag"},
            {2, 3, R"frag(l1y(v2);l2l1i(v4);l3x(v1);l6l3i-(v3);l5l1i((v4)/2);l4l6i-(v5);l7l5i-((v6)/2);l8l5i((v6)/2);p1x((v1)+((v3)/2))y(v2);l9p1a90;p8l4l5;p15l2l9;p18l3l5;STARTp1;if7>0;c1l1-l3r(v7);c2l1l6r(v7);c3-l6-l7r(v7);c4l7l4r(v7);c5-l4l8r-(v7);c6l8-l6r(v7);c7l6-l2r(v7);c8-l2-l3r(v7);p2l1c2;p3l6c2;p4l6c3;p5l7c3;p6l7c4;p7l4c4;p9l4c5;p10l8c5;p11l8c6;p12l6c6;p13l6c7;p14l2c7;p16l2c8;p17l3c8;p19l3c1;p20l1c1;MOVEp2c2p3p4-c3p5p6c4p7p8p9-c5p10p11-c6p12p13c7p14p15p16c8p17p18p19c1p20p1;else;p21l1l6;p22l7l6;p23l7l4;p24l8l4;p25l8l6;p26l2l6;p27l2l3;p28l1l3;MOVEp21p22p23p8p24p25p26p15p27p18p28p1;endif;END;)frag"},
            {3, 0,
             R"frag(v0=0;v10=((v3)-(v5));if10<0;error{372};else;endif;v10=((v4)-(v5));if10<0;error{372};else;endif;v10=((v5)-0.01);if10<0;error{372};else;endif;v10=((v3)-((v5)+((v6)*2)));if10<0;error{371};else;endif;l1x(v1);l2y(v2);l3l1i-(v3);l4l2i(v4);p1l3l4;)frag"},
            {3, 1,
             R"frag(v10=((v4)-((v5)+((v6)*3)));if10<0;error{371};else;endif;c1p1r(v5);p8l1l2;p6r((v4)/2)a90p8;p7r((v3)/2)a0p8;startp7;if6>0;c2-l1l2r(v6);c3l2l3r(v6);c4c1-l3r-(v6);c5-c1-l4r(v6);c6-l4-l1r(v6);p10c3l2;p11c3l3;p12c4l3;p13c4c1;p14c5c1;p15c5l4;p16c6l4;p17c6l1;p18c2l1;p19c2l2;movep10c3p11p12-c4p13-c1p14c5p15p16c6p17p6p18c2p19p7;else;p2l2l3;p3c1l3n1;p4c1l4n1;p5l1l4;movep2p3-c1p4p5p6p8p7;endif;end;)frag"},
            {3, 2,
             R"frag(v10=((v4)-(((v5)+((v6)*2))*2));if10<0;error{371};else;endif;p2l2l3;p8l1l2;p6r((v4)/2)a90p8;p7r((v3)/2)a0p8;p9r(v3)a0p6;p22r(v4)a90p7;c1p9r(v5);startp7;if6>0;c2-l1l2r(v6);c3-l3-l2r-(v6);c7c1-l3r-(v6);c5l3-l4r(v6);c6-l4-l1r(v6);c4-c1l3r(v6);p10c3l2;p11c3l3;p12c4c1;p13c4l3;p14c5l3;p15c5l4;p16c6l4;p17c6l1;p18c2l1;p19c2l2;p20c7l3;p21c7c1;movep10-c3p11p20-c7p21-c1p12c4p13p14c5p15p22p16c6p17p6p18c2p19p7;else;p3c1l3n2;p5l1l4;p24c1l3n1;movep2p24-c1p3p1p22p5p6p8p7;endif;end;)frag"},
            {3, 3,
             R"frag(v10=((v4)-(((v5)+(v6))*2));if10<0;error{371};else;endif;p2l2l3;c1p1r(v5);c7p2r(v5);p8l1l2;p6r((v4)/2)a90p8;p7r(((v3)-(v5))/2)a0p8;p9r(v3)a0p6;p22r(v4)a90p7;startp7;if6>0;c2-l1l2r(v6);c3c7-l2r-(v6);c4c1-l3r-(v6);c5-c1-l4r(v6);c6-l4-l1r(v6);c8-c7l3r(v6);p10c3l2;p11c3c7;p12c4l3;p13c4c1;p14c5c1;p15c5l4;p16c6l4;p17c6l1;p18c2l1;p19c2l2;p20c7c8;p21c8l3;movep10-c3p11-c7p20c8p21p9p12-c4p13-c1p14c5p15p22p16c6p17p6p18c2p19p7;else;p3c1l3n1;p4c1l4n1;p5l1l4;p23c7l2;p24c7l3n2;movep23-c7p24p9p3-c1p4p22p5p6p8p7;endif;end;)frag"},
            {4, 0,
             R"frag(v0=0;V90=90;if6<0;v6=((v6)* -1);else;endif;v10=((v5)-2);if10<0;error{344};else;endif;v10 = (178 - (v5));if 10 <0;error{343};else;endif;)frag"},
            {4, 1,
             R"frag(ifv5=90;v7=(v6);v8=(v6);else;v7=((v6)/(tan((v5)/2)));v8=((v6)/(tan((180-(v5))/2)));endif;v9=(((v4)-(v7))-(v8));v10=((v9)-0.01);IF 10<0;ERROR{371};ELSE;ENDIF;L1y(v2);L2L1I(V4);P1X(V1)Y(V2);p2R(v4)a0p1;L3P1A(V5);L4P2A(V5);P3L2L4;P4L2L3;if6>0;c1l4l1R(v6);c2l4-l2R(v6);c3-l2-l3R(v6);c4-l3l1R(v6);P20C4;P21C1;C10P20R(V3);C11P21R(V3);P22C10C11N1;P23C10C11N2;L10P22P23;P5L1L10;p6c1l1;p7c1l4;p8c2l4;p9c2l2;p10c3l2;p11c3l3;p12c4l3;p13c4l1;startp5;movep6c1p7P8c2p9p10c3p11p12c4p13p5;else;p5R((v4)/2)a0p1;startp5;movep2p3p4p1p5;endif;end;;)frag"},
            {4, 2,
             R"frag(v5=(90-(v5));ifv5=0;v7=(v6);v8=(v6);else;v7=((v6)/(tan((v5)/2)));v8=((v6)/(tan((180-(v5))/2)));endif;v9=(((v4)-(v7))-(v8));v10=((v9)-0.01);IF10<0;ERROR{371};ELSE;ENDIF;L1X(v1);L2L1I-(V3);P1X(V1)Y(V2);p2R(v4)a90p1;L3P1A(V5);L4P2A(V5);P3L2L4;P4L2L3;if6>0;c1-l4-l1R(v6);c2-l4l2R(v6);c3l2l3R(v6);c4l3-l1R(v6);P20C4;P21C1;C10P20R(V4);C11P21R(V4);P22C10C11N1;P23C10C11N2;L10P22P23;P5L1L10;p6c1l1;p7c1l4;p8c2l4;p9c2l2;p10c3l2;p11c3l3;p12c4l3;p13c4l1;startp5;movep6-c1p7P8-c2p9p10-c3p11p12-c4p13p5;else;p5R((v4)/2)a90p1;startp5;movep2p3p4p1p5;endif;end;;)frag"},
            {5, 0,
             R"frag(v0=0;v10=360;if3<0;v3=((v3)*-1);else;endif;if4<0;v4=((v4)*-1);else;endif;if4>3;ERROR{346};ELSE;ENDIF;)frag"},
            {5, 1,
             R"frag(l1x(v1);l2y(v2);p1l1l2;c1p1r(v3);c2p1r(v4);p2c1l1n1;p3c1l1n2;p4c1l2n1;p5c1l2n2;p6c2l1n1;p7c2l1n2;p8c2l2n1;p9c2l2n2;startp2;movec1p5c1p3c1p4c1p2;movec2p9c2p7c2p8c2p6;end;)frag"},
            {5, 2,
             R"frag(CHECK5:;IF5>10;V5=((V5)-360);GOTOCHECK5;ELSE;GOTOCHECK6;ENDIF;CHECK6:;IF6>10;V6=((V6)-360);GOTOCHECK6;ELSE;GOTOCHECK7;ENDIF;CHECK7:;IF6<5;V6=((V6)+360);ELSE;ENDIF;IF 6=5;ERROR{376};ELSE;ENDIF;IF3<0;V3=((V3)*-1);ELSE;ENDIF;IF4<0;V4=((V4)*-1);ELSE;ENDIF;L1X(V1);L2Y(V2);P1L1L2;C1P1R(V3);C2P1R(V4);L3P1A((V5)+180);L4P1A((V6)+180);P10C1L3;P11C2L3;P12C1L4;P13C2L4;STARTP10;MOVEC1P12P13-C2P11P10;END;)frag"},
            {5, 3,
             R"frag(IF5>3;ERROR{353};ELSE;ENDIF;V10=(((V3)-(V5))/2);IF6>10;ERROR{371};ELSE;ENDIF;L1X(V1);L3Y(V2);P1L1L3;C1P1R(V3);L2L1I-(V5);L4L3I((V4)/2);L5L3I-((V4)/2);P2L2L3;if6>0;C2C1-L5R(V6);C3L5-L2R(V6);C4-L2-L4R(V6);C5L4C1R(V6);P3C4L2;P4C4L4;P5C5L4;P6C1C5;P10C1C2;P11C2L5;P12C3L5;P13C3L2;STARTP2;MOVEP3-C4P4P5C5P6C1P10C2P11P12-C3P13P2;else;p3l4l2;p4c1l4n2;p5c1l5n2;p6l5l2;startp2;movep3p4c1p5p6p2;endif;END;;)frag"},
            {5, 4,
             R"frag(IF5<3;ERROR{378};ELSE;ENDIF;V10=(((V5)-(V3))/2);IF6>10;ERROR{371};ELSE;ENDIF;L1X(V1);L3Y(V2);P1L1L3;C1P1R(V3);L2L1I-(V5);L4L3I((V4)/2);L5L3I-((V4)/2);P2L2L3;if6>0;C2-L5-C1R(V6);C3L5L2R(V6);C4L2-L4R(V6);C5-C1L4R(V6);P3C4L2;P4C4L4;P5C5L4;P6C1C5;P10C1C2;P11C2L5;P12C3L5;P13C3L2;STARTP2;MOVEP3C4P4P5-C5P6C1P10-C2P11P12C3P13P2;else;p3l4l2;p4c1l4n2;p5c1l5n2;p6l5l2;startp2;movep3p4c1p5p6p2;endif;END;;)frag"},
            {5, 5,
             R"frag(V0=0;V10=((V4)/2);IF 6>10;ERROR{371};ELSE;ENDIF;IF3<0;V3=((V3)*-1);ELSE;ENDIF;IF4<0;V4=((V4)*-1);ELSE;ENDIF;IF5<0;V5=((V5)*-1);ELSE;ENDIF;IF6<0;V6=((V6)*-1);ELSE;ENDIF;;)frag"},
            {5, 6,
             R"frag(v0=0;v31=(v1);v32=(v2);if3<0;v3=((v3)*-1);else;endif;if4<0;v4=((v4)*-1);else;endif;if5<0;v5=((v5)*-1);else;endif;if5=0;v5=24;else;endif;v5=(even(v5));v12=(1001-(v5));if12<0;error {arcs};else;endif;v12=((v5)-6);if12<0;v5=6;else;endif;v5=((v5)*2);v1=1;v3=((v3)/2);v4=((v4)/2);v14=(360/(v5));v15=0;do(v5);v6=(cos(v15));v7=(sin(v15));v8=((v3)*(v6));v9=((v4)*(v7));p(v1)=x((v8)+(v31))y((v9)+(v32));v1=((v1)+1);v15=((v15)+(v14));enddo;c1p(v5)p1p2;startp1;movec1p2;v21=2;v22=2;do(((v5)/2)-1);c(v21)p(v22)p((v22)+1)p((v22)+2);movec(v21)p((v22)+2);v21=((v21)+1);v22=((v22)+2);enddo;movec1p1;end;)frag"},
            {6, 0,
             R"frag(if5<0;v5=((v5)*-1);else;endif;if6<0;v6=((v6)*-1);else;endif;v10=((v3)-(2*(v6)));if10<0;ERROR{349};else;endif;)frag"},
            {6, 1, R"frag(p1X(v1)Y(v2);p2r(v3)a90p1;)frag"},
            {6, 2, R"frag(p1X(v1)Y(v2);p2r(v3)a0p1;)frag"},
            {6, 3, R"frag(p1X(v1)Y(v2);p2r-(v3)a90p1;)frag"},
            {6, 4, R"frag(p1X(v1)Y(v2);p2r-(v3)a0p1;)frag"},
            {6, 5,
             R"frag(c1p1r(v6);c2p2r(v6);c3c1c2R(v4);c4c2c1R-(v5);p3c4c1;p4c1c3;p5c3c2;p6c2c4;startp3;movec1p4c3p5c2p6c4p3;end;)frag"},
            {7, 0,
             R"frag(if4<0;v4=((v4)*-1);else;endif;if5<0;v5=((v5)*-1);else;endif;v10=((v3)-((v4)-(v5)));if10<0;ERROR{349};else;endif;c1X(v1)Y(v2)R(v4);)frag"},
            {7, 1, R"frag(c2X((v1)+(v3))Y(v2)R(v5); )frag"},
            {7, 2, R"frag(c2X(v1)Y((v2)-(v3))R(v5);)frag"},
            {7, 3, R"frag(c2X((v1)-(v3))Y(v2)R(v5);)frag"},
            {7, 4, R"frag(c2X(v1)Y((v2)+(v3))R(v5);)frag"},
            {7, 5,
             R"frag(l1c1c2;l2c2c1;p1c1l2;p2l2c2;p3c2l1;p4l1c1;p5c1;p6c2;STARTP1;MOVEP2-C2P3P4-C1P1;END;)frag"},
            {8, 0,
             R"frag(if4<0;error{329};else;endif;v10=(2*(v5));if10>3;error{369};else;endif;If5=0;Error{385};else;endif;If5<0;v5=((v5)*-1);else;endif;p1X(v1)Y(v2);p2R(v3)a0p1;)frag"},
            {8, 1, R"frag(p6r(v5)a180p2;)frag"},
            {8, 4, R"frag(p6r((v3)/2)a0p1;)frag"},
            {8, 5,
             R"frag(p4R(v4)a90p6;c1p4R(v5);l1p2c1;l2c1p1;p3l1c1;p5l2c1;startp6;movep2p3c1p5p1p6;end;)frag"},
            {9, 0,
             R"frag(v10=3;if3<10;error{sides2};else;endif;v10=30;if3>10;error{sides30};else;endif;p100x(v1)y(v2);l1p100a90;v6=(360/(v3));v7=(270+((v6)/2));v4=((v4)/2));)frag"},
            {9, 1,
             R"frag(v10=((v4)*(sin(180/(v3))));if5>10;error{371};else;endif;c1x(v1)y(v2)r(v4);v8=2;l(v8)c1a0;p1l(v8)c1;v6=(360/(v3));v7=0;startp1;if5=0;do(v3);v8=((v8)+1);v7=((v7)+(v6));l(v8)c1a(v7);p2l((v8)-1)l(v8);movep2;delel((v8)-1);delep2;enddo;movep1;else;do(v3);v8=((v8)+1);v7=((v7)+(v6));l(v8)c1a(v7);c3l(v8)l((v8)-1)r(v5);p3c3l((v8)-1);p4c3l(v8);movep3c3p4;delel((v8)-1);delep3;delep4;delec3;enddo;movep1;endif;end;)frag"},
            {9, 2,
             R"frag(v8=1;v10=(((v4)-(v5))*(sin(180/(v3))));if5>10;error{371};else;endif;v4=((v4)-(v5));p1r(v4)a(v7)p100;c1p1r(v5);l2c(v8)a0;p103l1l2;startp103;do(v3);v8=((v8)+1);v7=((v7)+(v6));p(v8)r(v4)a(v7)p100;c(v8)p(v8)r(v5);p101l2c((v8)-1);movep101;delel2;l2c((v8)-1)c(v8);p102l2c((v8)-1);movec((v8)-1)p102;delep102;delep101;enddo;movep103;end;)frag"},
            {9, 3,
             R"frag(p1r(v4)a(v7)p100;p2r(v4)a((v7)-(v6))p100;l2p1p2;p101l1l2;startp101;do(v3);p3r(v4)a((v7)-(v6))p100;p4r(v4)a(v7)p100;p5r(v4)a((v7)+(v6))p100;l3p3p4;l4p4p5;c1l3l4r(v5);p6c1l3;p7c1l4;movep6c1p7;delep3;delep4;delep5;delep6;delep7;delel3;delel4;delec1;v7=((v7)+(v6));enddo;movep101;end;)frag"},
            {9, 5,
             R"frag(p1r(v4)a(v7)p100;p2r(v4)a((v7)-(v6))p100;l2p1p2;p103l1l2;startp103;do(v3);p104r(v4)a(v7)p100;movep104;delep104;v7=((v7)+(v6));enddo;movep103;end;)frag"},
};

struct FixedMessage {
  std::string_view mark;
  std::string_view message;
};

constexpr FixedMessage kFixedMessages[] = {
    {"arcs", "Construction arcs exceeded 1000"},
    {"sides30", "Maximum number of sides (30) exceeded."},
    {"sides2", "Polygon must have more than 2 sides."},
};

std::string MessageForMark(const ShapeTextTable& texts, std::string_view mark) {
  for (const auto& fixed : kFixedMessages) {
    if (fixed.mark == mark) return std::string(fixed.message);
  }
  int entry = 0;
  std::from_chars(mark.data(), mark.data() + mark.size(), entry);
  return texts.Get(entry);
}

std::string Expand(const ShapeTextTable& texts, std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    if (open == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    const std::size_t close = text.find('}', open);
    out += text.substr(at, open - at);
    out += ScriptErrorText(texts, MessageForMark(texts, text.substr(open + 1, close - open - 1)));
    at = close + 1;
  }
  return out;
}

const std::string kNoFragment;

}  // namespace

std::string ScriptSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '"' || c == ';' || c == '\r' || c == '\n') continue;
    out += c;
  }
  return out;
}

std::string ScriptErrorText(const ShapeTextTable& texts, std::string_view message) {
  return "\"" + ScriptSafeText(texts.Get(text_entry::kErrorPrefix)) + ScriptSafeText(message) +
         "\"";
}

ScriptFragments ScriptFragments::Build(const ShapeTextTable& texts) {
  ScriptFragments built;
  for (const auto& fragment : kFragments) {
    built.fragments_[static_cast<std::size_t>(fragment.family)]
                    [static_cast<std::size_t>(fragment.slot)] = Expand(texts, fragment.text);
  }
  return built;
}

const std::string& ScriptFragments::Get(int family, int slot) const {
  if (family < 1 || family > kFamilies || slot < 0 || slot >= kSlots) return kNoFragment;
  return fragments_[static_cast<std::size_t>(family)][static_cast<std::size_t>(slot)];
}

}  // namespace marvane::shapebook
