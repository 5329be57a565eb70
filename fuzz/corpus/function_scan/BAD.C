/* BAD.C : わざと誤りを入れたソース (デバッグ機能の練習用) */
#include <stdio.h>

int main(void)
{
    int total = 0;
    int i;

    for (i = 1; i <= 10; i++) {
        total += i
    }
    printf("合計 = %d\n", total);
    return 0;
}
