/* SUB.H : SUB.C の関数のプロトタイプ */
#ifndef SUB_H
#define SUB_H

int square(int n);

#endif
