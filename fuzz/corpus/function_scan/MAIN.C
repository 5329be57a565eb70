/* MAIN.C : SUB.C と一緒にリンクして使う (L コマンドの練習用) */
#include <stdio.h>
#include "SUB.H"

int main(void)
{
    int n;

    for (n = 1; n <= 5; n++) {
        printf("%d の二乗は %d\n", n, square(n));
    }
    return 0;
}
