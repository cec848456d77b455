>P1;HBB_human
Hemoglobin beta, with a title line longer than sixty characters to be cut short here
MVHLTPEEKS AVTALWGKVN VDEVGGEALG
RLLVVYPWTQ RFFESFGDLS TPDAVMGNPK*
>P1;a_rather_long_sequence_name_of_34c
a second title
mvlspadktn vkaawgkvga HAGEYGAEAL ERMFLSFPTT KTYFPHFDLS HGSAQVK
*
>P1;s3;v,2:x

1 MV--SGEWQLVLHVWAKVEADVAGH
26 GQDILIRLFKSHPETLEKFDRFKHLKTEAEMKASE *
