WINDOW# 0,100,0,50,300,200,2,1,0,0,-1
ELEMENTS 17 
LAYER    1111111011,6,7,8,9,10,11,12,13,14,15,Layer 0,Layer 1,Layer 2,Layer 3,Layer 4,Layer 5,Layer 6,Layer 7,Layer 8,Layer 9
POINT    1, 2, 0, 3, 0, 1, 0
LINE     0, 0, 0, 10, 0, 0, 5, 1, 1, 0
ARC      10, 5, 0, -5, -90, 0, 1, 7, 2, 1, 0
CIRCLE   20, 20, 0, -4, 0, 0, 0, 11, 12, 1
HAND     0, 0, 0, 5, 5, 0, 1, 0, 1
TEXT     1, 1, 5, 3, 0, 30;Old text, with comma
DIM      0, 0, 0, 10, 0, 5, 1, 0, 1, 5
