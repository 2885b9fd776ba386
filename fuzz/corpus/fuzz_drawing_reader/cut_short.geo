WINDOW## -10, 100, 0, .5, 400, 300, 2.5, 3 , 0 , 0 ,-1 , 5.165
ELEMENTS 14 
FONTS,Courier New, 3.5, 2
LAYER    1101111111,6,7,8,12,10,11,12,13,14,15,Layer 0,Layer 1,Layer 2,Holes,Layer 4,Layer 5,Layer 6,Layer 7,Layer 8,Layer 9
HATCH    0,  0,  0,  10,  10,  0, 5, 6, 2
TEXT     1,  2,  5,  4 ,  7 ,  45;Part 7; A,B
BSPLIN   