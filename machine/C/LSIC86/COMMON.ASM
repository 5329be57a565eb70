; ファイル名 :
; 内容       :  MASM 形式のアセンブラ用ひな形 (COM 形式)
;
CODE	SEGMENT
	ASSUME	CS:CODE, DS:CODE
	ORG	100H
START:
	MOV	DX, OFFSET MSG
	MOV	AH, 09H		; 文字列の表示
	INT	21H
	MOV	AX, 4C00H	; 終了
	INT	21H
MSG	DB	'こんにちは', 0DH, 0AH, '$'
CODE	ENDS
	END	START
